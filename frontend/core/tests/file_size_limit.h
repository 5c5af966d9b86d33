// Lowers the process's file-size limit for a scope, so that a write beyond it
// fails with EFBIG (SIGXFSZ ignored meanwhile): a failed write in the middle
// of a file, on demand. POSIX only.
#pragma once

#ifndef _WIN32

#include <csignal>

#include <sys/resource.h>

namespace quillory::testing_ui {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

}  // namespace quillory::testing_ui

#endif  // !_WIN32
