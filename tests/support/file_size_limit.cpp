// The scoped file-size limit: the soft limit only is lowered, so the test
// process may raise it back on leaving the scope.
#include "file_size_limit.h"

#ifndef _WIN32  // setrlimit and SIGXFSZ are POSIX only

#include <csignal>

namespace test_support {

file_size_limit::file_size_limit(rlim_t bytes)
{
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lower = old_;
    lower.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lower);
}

file_size_limit::~file_size_limit()
{
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
}

}  // namespace test_support

#endif  // !_WIN32
