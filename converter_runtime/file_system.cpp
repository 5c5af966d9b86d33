// File identity, links, temporary files, flushing and the replacing rename,
// with the operating system's own calls. The POSIX forms come first, the
// Windows forms after them; what both share is at the top.
#include "file_system.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>

#include "utf16_names.h"
#else
#include <unistd.h>
#endif

namespace platform {

namespace {

#if defined(_WIN32)
constexpr const char separators[] = "/\\:";
#else
constexpr const char separators[] = "/";
#endif

constexpr int max_temp_attempts = 100;       // random names tried before giving up
constexpr int temp_suffix_length = 6;        // letters or digits after the prefix
constexpr std::size_t max_write = 1u << 30;  // bytes handed to one write call

// Lower case only: on a case-insensitive file system two names must not
// differ by case alone.
constexpr char suffix_letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// A generator for one call's names, seeded afresh each time, so that no state
// outlives the call and threads that make temporary files at once share
// none. The clock is mixed in for a platform whose random_device repeats
// itself; a name that clashes all the same is refused by the exclusive create
// and another one tried.
std::mt19937_64 temp_name_source()
{
    std::random_device device;
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::seed_seq seed{device(), device(), static_cast<unsigned>(now), static_cast<unsigned>(now >> 32)};
    return std::mt19937_64(seed);
}

std::string random_suffix(std::mt19937_64& rng)
{
    std::string s;
    for (int i = 0; i < temp_suffix_length; ++i)
        s += suffix_letters[rng() % (sizeof suffix_letters - 1)];
    return s;
}

std::string final_name(const std::string& path)
{
    return path.substr(directory_part(path).size());
}

// The directory as a path that names it ("." for a bare name).
std::string directory_or_dot(const std::string& path)
{
    std::string dir = directory_part(path);
    return dir.empty() ? std::string(".") : dir;
}

}  // namespace

std::string directory_part(const std::string& path)
{
    std::size_t last = path.find_last_of(separators);
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string directory_name(const std::string& path)
{
    std::string dir = directory_part(path);
    if (dir.empty())
        return ".";
    // Trailing separators go ("a/b/" names a/b), but not a root's: "/",
    // "C:\", "C:".
    while (dir.size() > 1 && dir.back() != ':' && std::strchr(separators, dir.back()) && dir[dir.size() - 2] != ':')
        dir.pop_back();
    return dir;
}

#if !defined(_WIN32)

namespace {

bool same_identity(const char* a, const char* b)
{
    struct stat sa, sb;
    return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool names_equal(const std::string& a, const std::string& b)
{
    return a == b;
}

int create_exclusive(const char* name)
{
    return ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

// Bytes written, or -1 with errno; retried on EINTR.
long long write_some(int fd, const char* p, std::size_t n)
{
    ssize_t got;
    do
        got = ::write(fd, p, n);
    while (got < 0 && errno == EINTR);
    return got;
}

bool seek_to(int fd, std::uint64_t offset, int whence)
{
    return ::lseek(fd, static_cast<off_t>(offset), whence) >= 0;
}

}  // namespace

std::string resolve_links(const std::string& path)
{
    std::string at = path;
    for (int depth = 0; depth < max_link_depth; ++depth) {
        std::vector<char> target(PATH_MAX + 1);
        ssize_t n = ::readlink(at.c_str(), target.data(), target.size() - 1);
        if (n < 0 || static_cast<std::size_t>(n) >= target.size() - 1)
            return at;  // no link (or a target too long to follow): write here
        std::string next(target.data(), static_cast<std::size_t>(n));
        at = next.front() == '/' ? next : directory_part(at) + next;
    }
    return at;
}

file_facts inspect(const char* path)
{
    file_facts f;
    struct stat st;
    if (::stat(path, &st) != 0)
        return f;
    f.kind = S_ISREG(st.st_mode) ? file_kind::regular : S_ISDIR(st.st_mode) ? file_kind::directory : file_kind::special;
    f.writable = ::access(path, W_OK) == 0;
    f.mode = st.st_mode & 07777;
    f.owner = st.st_uid;
    f.group = st.st_gid;
    return f;
}

int open_for_writing(const char* path)
{
    return ::open(path, O_WRONLY | O_CLOEXEC);
}

std::FILE* open_stream(const char* path, const char* mode)
{
    return std::fopen(path, mode);
}

int open_for_reading(const char* path)
{
    return ::open(path, O_RDONLY | O_CLOEXEC);
}

int stamp_of(int fd, file_stamp& stamp)
{
    stamp = file_stamp{};
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return -1;
    if (!S_ISREG(st.st_mode))
        return 0;
    stamp.size = static_cast<long long>(st.st_size);
    stamp.seconds = static_cast<long long>(st.st_mtim.tv_sec);
    stamp.nanoseconds = st.st_mtim.tv_nsec;
    return 0;
}

int sync_file(int fd)
{
    if (::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP)
        return 0;  // a file system that cannot sync has nothing more to give
    return -1;
}

void start_writeback(int fd, std::uint64_t offset, std::uint64_t bytes)
{
#if defined(__linux__)
    (void)::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(bytes), SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
    (void)offset;
    (void)bytes;
#endif
}

void take_over_attributes(int fd, const file_facts& replaced)
{
    mode_t mode;
    if (replaced.kind == file_kind::regular) {
        // Not permitted (EPERM) for another's file unless root: it then
        // becomes the writer's, as with any editor's save.
        if (::fchown(fd, static_cast<uid_t>(replaced.owner), static_cast<gid_t>(replaced.group)) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(replaced.group));
        mode = static_cast<mode_t>(replaced.mode);  // after fchown, which may clear set-id bits
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
}

int close_file(int fd)
{
    return ::close(fd) == 0 || errno == EINTR ? 0 : -1;
}

int replace_file(const char* from, const char* to)
{
    return std::rename(from, to) == 0 ? 0 : -1;
}

void sync_directory_of(const std::string& path)
{
    int fd = ::open(directory_or_dot(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

void remove_file(const char* path)
{
    ::unlink(path);
}

#else  // _WIN32

namespace {

// Paths at least this long (in UTF-16 units, once made absolute) take the
// \\?\ form: the plain form ends at MAX_PATH (260) for files and 12 fewer
// for a directory, unless the program is long-path aware.
constexpr std::size_t long_path_units = MAX_PATH - 12;

std::wstring widen(std::string_view utf8)
{
    std::u16string u = utf8_to_utf16(utf8);
    return std::wstring(u.begin(), u.end());
}

bool starts_with(const std::wstring& s, const wchar_t* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

std::wstring native_path(const char* path)
{
    return win32_path(widen(path));
}

// Opens path for its attributes only (directories too), sharing everything.
HANDLE open_for_query(const char* path)
{
    return CreateFileW(native_path(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool identity_of(const char* path, BY_HANDLE_FILE_INFORMATION& info)
{
    HANDLE h = open_for_query(path);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool ok = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    return ok;
}

bool same_identity(const char* a, const char* b)
{
    BY_HANDLE_FILE_INFORMATION ia, ib;
    return identity_of(a, ia) && identity_of(b, ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

// A name as Windows opens it: trailing dots and spaces are not part of it.
std::wstring as_opened(std::wstring name)
{
    while (!name.empty() && (name.back() == L'.' || name.back() == L' '))
        name.pop_back();
    return name;
}

// Windows file names compare without case; CompareStringOrdinal folds case
// by the same upper-case table for every letter, not only ASCII.
bool names_equal(const std::string& a, const std::string& b)
{
    std::wstring wa = as_opened(widen(a));
    std::wstring wb = as_opened(widen(b));
    return CompareStringOrdinal(wa.c_str(), static_cast<int>(wa.size()), wb.c_str(), static_cast<int>(wb.size()),
                                TRUE) == CSTR_EQUAL;
}

long long write_some(int fd, const char* p, std::size_t n)
{
    return _write(fd, p, static_cast<unsigned>(n));
}

bool seek_to(int fd, std::uint64_t offset, int whence)
{
    return _lseeki64(fd, static_cast<long long>(offset), whence) >= 0;
}

void set_errno_from_last_error()
{
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        errno = ENOENT;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        errno = EACCES;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        errno = ENOSPC;
        break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        errno = EEXIST;  // create_temp_beside tries another name
        break;
    case ERROR_FILENAME_EXCED_RANGE:
        errno = ENAMETOOLONG;
        break;
    default:
        errno = EIO;
    }
}

// Shared for deletion: the interrupt clean-up removes the temporary file from
// the console handler's thread while the writer still holds it open, which
// Windows refuses for a file opened without FILE_SHARE_DELETE (as _open opens
// it). The file goes when its last handle closes, at the latest when the
// process ends.
int create_exclusive(const char* name)
{
    HANDLE h =
        CreateFileW(native_path(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        set_errno_from_last_error();
        return -1;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        errno = EMFILE;
    }
    return fd;
}

}  // namespace

std::wstring win32_path(std::wstring path)
{
    if (starts_with(path, L"\\\\?\\") || starts_with(path, L"\\\\.\\"))
        return path;
    DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0 || n < long_path_units)
        return path;
    std::wstring full(n, L'\0');
    DWORD got = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (got == 0 || got >= n)
        return path;
    full.resize(got);
    if (starts_with(full, L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share\...
    return L"\\\\?\\" + full;
}

std::string resolve_links(const std::string& path)
{
    return path;
}

file_facts inspect(const char* path)
{
    file_facts f;
    HANDLE h = open_for_query(path);
    if (h == INVALID_HANDLE_VALUE)
        return f;
    DWORD type = GetFileType(h);
    BY_HANDLE_FILE_INFORMATION info{};
    bool known = type == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    if (type != FILE_TYPE_DISK) {
        f.kind = file_kind::special;  // NUL, CON, a pipe
        f.writable = true;
    } else if (known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        f.kind = file_kind::directory;
    } else {
        f.kind = file_kind::regular;
        f.writable = !known || !(info.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
    }
    return f;
}

int open_for_writing(const char* path)
{
    return _wopen(native_path(path).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
}

std::FILE* open_stream(const char* path, const char* mode)
{
    std::wstring wide_mode = widen(mode) + L"N";  // N: not inherited by child processes
    return _wfopen(native_path(path).c_str(), wide_mode.c_str());
}

int open_for_reading(const char* path)
{
    return _wopen(native_path(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int stamp_of(int fd, file_stamp& stamp)
{
    stamp = file_stamp{};
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    if (GetFileType(h) != FILE_TYPE_DISK)
        return 0;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info))
        return -1;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return 0;
    // The write time in 100-nanosecond steps: finer than the C runtime's
    // fstat, which gives whole seconds.
    constexpr unsigned long long ticks_per_second = 10000000;
    unsigned long long ticks =
        static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime;
    stamp.size = static_cast<long long>(static_cast<unsigned long long>(info.nFileSizeHigh) << 32 | info.nFileSizeLow);
    stamp.seconds = static_cast<long long>(ticks / ticks_per_second);
    stamp.nanoseconds = static_cast<long>(ticks % ticks_per_second * 100);
    return 0;
}

int sync_file(int fd)
{
    // _commit is FlushFileBuffers on the file's handle.
    return _commit(fd) == 0 ? 0 : -1;
}

void take_over_attributes(int, const file_facts&)
{
    // ReplaceFile gives the new file the replaced one's attributes and
    // security descriptor; a new file gets the directory's defaults.
}

void start_writeback(int, std::uint64_t, std::uint64_t)
{
    // FlushFileBuffers waits; Windows has no call that only starts the writes.
}

int close_file(int fd)
{
    return _close(fd) == 0 ? 0 : -1;
}

int replace_file(const char* from, const char* to)
{
    const std::wstring wide_from = native_path(from);
    const std::wstring wide_to = native_path(to);
    if (inspect(to).kind == file_kind::regular &&
        ReplaceFileW(wide_to.c_str(), wide_from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return 0;
    // No file to replace, or a file system without ReplaceFile.
    if (MoveFileExW(wide_from.c_str(), wide_to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    set_errno_from_last_error();
    return -1;
}

void sync_directory_of(const std::string&)
{
    // MOVEFILE_WRITE_THROUGH and ReplaceFile do not return before the
    // rename is on the disk; NTFS offers no flush of a directory.
}

void remove_file(const char* path)
{
    DeleteFileW(native_path(path).c_str());
}

#endif  // _WIN32

int create_temp_beside(const std::string& beside, const char* prefix, std::string& temp_path)
{
    const std::string base = directory_part(beside) + prefix;
    std::mt19937_64 rng = temp_name_source();
    for (int k = 0; k < max_temp_attempts; ++k) {
        std::string name = base + random_suffix(rng);
        int fd = create_exclusive(name.c_str());
        if (fd >= 0) {
            temp_path = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;  // errno EEXIST
}

int write_all(int fd, const void* bytes, std::size_t n)
{
    const char* p = static_cast<const char*>(bytes);
    while (n > 0) {
        long long got = write_some(fd, p, n < max_write ? n : max_write);
        if (got <= 0) {
            if (got == 0)
                errno = ENOSPC;
            return -1;
        }
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return 0;
}

int write_at(int fd, std::uint64_t offset, const void* bytes, std::size_t n)
{
    if (!seek_to(fd, offset, SEEK_SET))
        return -1;
    int rc = write_all(fd, bytes, n);
    int e = errno;
    seek_to(fd, 0, SEEK_END);
    errno = e;
    return rc;
}

bool same_file(const char* a, const char* b)
{
    const std::string ra = resolve_links(a);
    const std::string rb = resolve_links(b);
    const bool a_exists = inspect(ra.c_str()).kind != file_kind::missing;
    const bool b_exists = inspect(rb.c_str()).kind != file_kind::missing;
    if (a_exists && b_exists)
        return same_identity(ra.c_str(), rb.c_str());
    if (a_exists != b_exists)
        return false;
    return names_equal(final_name(ra), final_name(rb)) &&
           (names_equal(directory_part(ra), directory_part(rb)) ||
            same_identity(directory_or_dot(ra).c_str(), directory_or_dot(rb).c_str()));
}

}  // namespace platform
