// Opening the DAT file: a read-only mapping of a regular file, or the whole
// content read in large blocks where mapping is not possible (Windows, pipes).
#include "dat_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if !defined(_WIN32)
#include <sys/mman.h>
#endif

#include <cerrno>

namespace disasm {

namespace {

#if defined(_WIN32)
constexpr int open_flags = O_RDONLY | O_BINARY;
#else
constexpr int open_flags = O_RDONLY | O_CLOEXEC;
#endif

constexpr std::size_t read_block = 1 << 20;  // bytes asked for by one read() of the fallback

// Closes a descriptor when it goes out of scope.
struct fd_guard {
    int fd;
    ~fd_guard()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

int read_all(int fd, std::vector<std::uint8_t>& out)
{
    std::size_t used = 0;
    for (;;) {
        if (out.size() - used < read_block)
            out.resize(used + read_block);
        ssize_t got = ::read(fd, out.data() + used, read_block);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    out.resize(used);
    return 0;
}

}  // namespace

dat_file::~dat_file()
{
#if !defined(_WIN32)
    if (mapping_)
        ::munmap(mapping_, size_);
#endif
}

void dat_file::release(const std::uint8_t* pos)
{
#if !defined(_WIN32)
    std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::size_t end = static_cast<std::size_t>(pos - data_) / page * page;
    if (end > released_) {
        ::madvise(static_cast<char*>(mapping_) + released_, end - released_, MADV_DONTNEED);
        released_ = end;
    }
#else
    (void)pos;
#endif
}

int dat_file::open(const char* path)
{
    fd_guard g{::open(path, open_flags)};
    if (g.fd < 0)
        return -1;
    struct stat st;
    if (::fstat(g.fd, &st) != 0 || S_ISDIR(st.st_mode))
        return -1;
#if !defined(_WIN32)
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        std::size_t size = static_cast<std::size_t>(st.st_size);
        void* m = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, g.fd, 0);
        if (m != MAP_FAILED) {
            ::madvise(m, size, MADV_SEQUENTIAL);
            mapping_ = m;
            data_ = static_cast<const std::uint8_t*>(m);
            size_ = size;
            return 0;
        }
    }
#endif
    if (read_all(g.fd, copy_) != 0)
        return -1;
    data_ = copy_.data();
    size_ = copy_.size();
    return 0;
}

}  // namespace disasm
