// Opening the DAT file: a read-only mapping of a regular file, or the whole
// content read in large blocks where mapping is not possible (Windows, pipes).
// A mapped file that another program cuts short would end the converter with
// a bus error on the first page it lost; a handler maps zeros there instead
// and marks the input, so that the conversion fails with a message.
#include "dat_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if !defined(_WIN32)
#include <sys/mman.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <new>

#include "input_kind.h"

namespace disasm {

volatile std::sig_atomic_t dat_file::cut_short_flag = 0;

namespace {

constexpr std::size_t read_block = 1 << 20;  // bytes asked for by one read() of the fallback

// Reads to the end of the input. -1 on a read error, or with errno ENOMEM
// when the input does not fit in memory (an endless pipe).
int read_all(int fd, std::vector<std::uint8_t>& out)
{
    std::size_t used = 0;
    try {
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
    } catch (const std::bad_alloc&) {
        out = {};
        errno = ENOMEM;
        return -1;
    }
    out.resize(used);
    return 0;
}

// Room for a regular file of size bytes and the last read's block, asked for
// before anything is read, so a file that cannot fit fails at once. 0, or -1
// with errno ENOMEM.
int reserve_for(std::vector<std::uint8_t>& out, long long size)
{
    if (static_cast<unsigned long long>(size) > out.max_size() - read_block) {
        errno = ENOMEM;
        return -1;
    }
    try {
        out.reserve(static_cast<std::size_t>(size) + read_block);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return -1;
    }
    return 0;
}

#if !defined(_WIN32)
// The one mapping that the handler repairs: [begin, end), end 0 when none.
// Atomics that are lock-free may be read in a signal handler.
std::atomic<std::uintptr_t> guarded_begin{0};
std::atomic<std::uintptr_t> guarded_end{0};
std::atomic<std::uintptr_t> page_mask{0};
std::atomic<bool> guard_taken{false};  // a mapping holds the handler (guard to unguard)
static_assert(std::atomic<std::uintptr_t>::is_always_lock_free);
struct sigaction previous_bus_action;

void on_bus_error(int sig, siginfo_t* info, void*)
{
    std::uintptr_t at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    std::uintptr_t end = guarded_end.load();
    if (info->si_code > 0 && at >= guarded_begin.load() && at < end) {
        // The file now ends before this page: zeros from here to the end of
        // the mapping, and the read that faulted is repeated on them. (mmap
        // is a plain system call here, safe in a handler on the platforms
        // that have one.)
        std::uintptr_t page = at & ~page_mask.load();
        void* zeros = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros != MAP_FAILED) {
            dat_file::cut_short_flag = 1;
            return;
        }
    }
    // Not ours: as if this handler had never been set. A fault comes again
    // when the read is repeated; a sent signal would not, so it is sent again.
    ::sigaction(SIGBUS, &previous_bus_action, nullptr);
    if (info->si_code <= 0)
        ::raise(sig);
}

// Sets the handler for the mapping at m. -1 when one is guarded already or
// the handler cannot be set: the caller reads the file instead.
int guard(const void* m, std::size_t size)
{
    // Taken by one mapping at a time, also when two runs open files at once.
    if (guard_taken.exchange(true))
        return -1;
    dat_file::cut_short_flag = 0;
    struct sigaction sa = {};
    sa.sa_sigaction = on_bus_error;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    page_mask = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)) - 1;
    guarded_begin = reinterpret_cast<std::uintptr_t>(m);
    guarded_end = reinterpret_cast<std::uintptr_t>(m) + size;
    if (::sigaction(SIGBUS, &sa, &previous_bus_action) != 0) {
        guarded_end = 0;
        guard_taken = false;
        return -1;
    }
    return 0;
}

void unguard()
{
    ::sigaction(SIGBUS, &previous_bus_action, nullptr);
    guarded_end = 0;
    guarded_begin = 0;
    guard_taken = false;
}
#endif

}  // namespace

dat_file::~dat_file()
{
#if !defined(_WIN32)
    if (mapping_) {
        unguard();
        ::munmap(mapping_, size_);
    }
#endif
    if (fd_ >= 0)
        ::close(fd_);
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

int dat_file::map(std::size_t size)
{
#if !defined(_WIN32)
    void* m = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (m == MAP_FAILED)
        return -1;
    if (guard(m, size) != 0) {
        ::munmap(m, size);
        return -1;
    }
    ::madvise(m, size, MADV_SEQUENTIAL);
    mapping_ = m;
    data_ = static_cast<const std::uint8_t*>(m);
    size_ = size;
    return 0;
#else
    (void)size;
    return -1;
#endif
}

int dat_file::open(ddf::message_sink& m, const char* path)
{
    fd_ = platform::open_for_reading(path);
    if (fd_ < 0)
        return -1;
    struct stat st;
    if (::fstat(fd_, &st) != 0)
        return -1;
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    if (ddf::check_input_kind(m, fd_, "DAT file", path) != 0) {
        errno = EINVAL;  // refused, not failed for want of memory
        return -1;
    }
    if (platform::stamp_of(fd_, opened_) != 0)
        return -1;
    if (opened_.size >= 0) {  // a regular file
        if (opened_.size > 0 && static_cast<unsigned long long>(opened_.size) <= SIZE_MAX &&
            map(static_cast<std::size_t>(opened_.size)) == 0)
            return 0;
        if (reserve_for(copy_, opened_.size) != 0)
            return -1;
    }
    if (read_all(fd_, copy_) != 0)
        return -1;
    data_ = copy_.data();
    size_ = copy_.size();
    return 0;
}

bool dat_file::changed() const
{
    if (cut_short())
        return true;
    if (opened_.size < 0)
        return false;  // a pipe: what was read is all there is
    platform::file_stamp now;
    if (platform::stamp_of(fd_, now) != 0)
        return true;
    // A file read rather than mapped must also have given all its bytes.
    return !(now == opened_) || static_cast<long long>(size_) != opened_.size;
}

}  // namespace disasm
