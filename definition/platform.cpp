// The parts of the platform layer that need the operating system's own calls,
// kept out of platform.h so that no other file sees <windows.h> or <fcntl.h>.
#include "platform.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#endif

namespace platform {

std::FILE* create_new_binary(const char* path)
{
#if defined(_WIN32)
    int fd = _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return nullptr;
    std::FILE* file = _fdopen(fd, "wb");
    if (!file)
        _close(fd);
    return file;
#else
    return std::fopen(path, "wbx");
#endif
}

int replace_file(const char* from, const char* to)
{
#if defined(_WIN32)
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) ? 0 : -1;
#else
    return std::rename(from, to) == 0 ? 0 : -1;
#endif
}

}  // namespace platform
