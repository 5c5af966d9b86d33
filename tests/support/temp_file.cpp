// Anonymous temporary files, per platform.
#include "temp_file.h"

#if defined(_WIN32)
#include <atomic>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#endif

namespace test_support {

// Hands out a stream whose file vanishes on closing. The Windows branch joins process id and a
// shared counter into a name and tries up to 100 of them; elsewhere the C library does the work.
std::FILE* temporary_file()
{
#if defined(_WIN32)
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec)
        return nullptr;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "quillory-" + std::to_string(_getpid()) + "-" + std::to_string(counter++) + ".tmp";
        std::string path = (dir / name).string();
        // Never a name that is taken; the system deletes the file on close.
        int fd = _open(path.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_TEMPORARY, _S_IREAD | _S_IWRITE);
        // Failures of every kind use up an attempt, so an unwritable directory also ends in
        // nullptr.
        if (fd < 0)
            continue;
        if (std::FILE* f = _fdopen(fd, "w+b"))
            return f;
        // Without a stream the descriptor is still ours to close.
        _close(fd);
        return nullptr;
    }
    return nullptr;
#else
    return std::tmpfile();
#endif
}

}  // namespace test_support
