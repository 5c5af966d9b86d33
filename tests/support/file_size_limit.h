// Lowers the process's file-size limit for a scope, so that a write beyond it
// fails with EFBIG (SIGXFSZ ignored meanwhile): a stand-in for a full disk,
// a failed write in the middle of a file on demand. Children started in the
// scope inherit the limit. POSIX only.
#pragma once

#ifndef _WIN32

#include <sys/resource.h>

namespace test_support {

class file_size_limit {
public:
    explicit file_size_limit(rlim_t bytes);
    // Restores the limit and the SIGXFSZ handler that were in force before.
    ~file_size_limit();
    file_size_limit(const file_size_limit&) = delete;
    file_size_limit& operator=(const file_size_limit&) = delete;

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

}  // namespace test_support

#endif  // !_WIN32
