// DeleteFileIfExists, CopyFileKeepDate, ReplaceFileContents and the directory
// queries and changes of the workflows. Every failure becomes a FileError with
// the platform's message; nothing here retries or asks. Paths are UTF-8; on
// Windows every call is a wide one (utf8_paths.h).
#include <cerrno>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "function_.h"
#include "utf8_paths.h"

namespace quillory {

namespace fs = std::filesystem;

namespace {

// Copy buffer; any size works. A game file is copied whole before every
// open and save: from the page cache, 256 KiB copies a fifth faster than
// 64 KiB, while 1 MiB, larger than a core's cache, is three times slower
// at 1 GB. On the heap, as a step's thread may have a small stack.
constexpr std::size_t kCopyChunk = 256 * 1024;  // bytes

std::error_code last_errno()
{
    return {errno, std::generic_category()};
}

#ifdef _WIN32
std::error_code last_win32_error()
{
    return {static_cast<int>(::GetLastError()), std::system_category()};
}
int open_read(const std::string& path)
{
    return ::_wopen(Win32Path(path).c_str(), _O_RDONLY | _O_BINARY);
}
int create_new(const std::string& path)
{
    return ::_wopen(Win32Path(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long long read_some(int fd, char* buffer, std::size_t size)
{
    return ::_read(fd, buffer, static_cast<unsigned>(size));
}
long long write_some(int fd, const char* buffer, std::size_t size)
{
    return ::_write(fd, buffer, static_cast<unsigned>(size));
}
int close_fd(int fd)
{
    return ::_close(fd);
}
// INVALID_FILE_ATTRIBUTES when the entry cannot be asked (missing, say).
DWORD attributes_of(const std::string& path)
{
    return ::GetFileAttributesW(Win32Path(path).c_str());
}

// Replaces `target` by `temp` in one step (the target keeps its old content
// until then). A read-only target is replaced all the same and stays
// read-only: whoever calls this has asked the user.
void replace_file(const std::string& temp, const std::string& target, const char* action, const std::string& named)
{
    const std::wstring from = Win32Path(temp);
    const std::wstring to = Win32Path(target);
    const DWORD attributes = ::GetFileAttributesW(to.c_str());
    const bool read_only = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
                           (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    if (read_only && !::SetFileAttributesW(to.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY}))
        throw FileError(action, named, last_win32_error());
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const std::error_code ec = last_win32_error();
        if (read_only)
            ::SetFileAttributesW(to.c_str(), attributes);
        throw FileError(action, named, ec);
    }
    if (read_only) {
        const DWORD now = ::GetFileAttributesW(to.c_str());
        if (now == INVALID_FILE_ATTRIBUTES || !::SetFileAttributesW(to.c_str(), now | FILE_ATTRIBUTE_READONLY))
            throw FileError("Cannot make file read-only again", target, last_win32_error());
    }
}

// Gives `temp` the modification time of `source`.
void copy_date(const std::string& source, const std::string& temp)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(Win32Path(source).c_str(), GetFileExInfoStandard, &data))
        throw FileError("Cannot read the date of file", source, last_win32_error());
    HANDLE file = ::CreateFileW(Win32Path(temp).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw FileError("Cannot set the date of file", temp, last_win32_error());
    const bool set = ::SetFileTime(file, nullptr, nullptr, &data.ftLastWriteTime);
    const std::error_code ec = last_win32_error();
    ::CloseHandle(file);
    if (!set)
        throw FileError("Cannot set the date of file", temp, ec);
}

void remove_temp(const std::string& temp)
{
    ::DeleteFileW(Win32Path(temp).c_str());
}

std::string replaced_file(const std::string& target)
{
    return target;
}
#else
int open_read(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}
int create_new(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
long long read_some(int fd, char* buffer, std::size_t size)
{
    return ::read(fd, buffer, size);
}
long long write_some(int fd, const char* buffer, std::size_t size)
{
    return ::write(fd, buffer, size);
}
int close_fd(int fd)
{
    return ::close(fd);
}

// Replaces `target` by `temp` in one step (the target keeps its old content
// until then). The new file gets the old one's permission bits, so a file
// without write permission stays so: whoever calls this has asked the user.
void replace_file(const std::string& temp, const std::string& target, const char* action, const std::string& named)
{
    struct stat old_file;
    if (::stat(target.c_str(), &old_file) == 0 && S_ISREG(old_file.st_mode) &&
        ::chmod(temp.c_str(), old_file.st_mode & 07777) != 0)
        throw FileError(action, named, last_errno());
    if (std::rename(temp.c_str(), target.c_str()) != 0)
        throw FileError(action, named, last_errno());
}

void copy_date(const std::string& source, const std::string& temp)
{
    std::error_code ec;
    fs::file_time_type stamp = fs::last_write_time(source, ec);
    if (ec)
        throw FileError("Cannot read the date of file", source, ec);
    fs::last_write_time(temp, stamp, ec);
    if (ec)
        throw FileError("Cannot set the date of file", temp, ec);
}

void remove_temp(const std::string& temp)
{
    std::remove(temp.c_str());
}

// A link is followed: the file it names is replaced and the link stays a link.
std::string replaced_file(const std::string& target)
{
    std::error_code ec;
    if (!fs::is_symlink(target, ec))
        return target;
    fs::path real = fs::canonical(target, ec);
    return ec ? target : real.string();
}
#endif

// Closes the descriptor when the scope ends, unless it was closed by hand.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0)
            close_fd(fd_);
    }
    int get() const { return fd_; }
    // Closes now and reports whether the close itself succeeded.
    bool close()
    {
        int fd = fd_;
        fd_ = -1;
        return close_fd(fd) == 0;
    }

private:
    int fd_;
};

// Creates a new, empty file beside `target` that no one else uses, and returns
// its descriptor; its name goes to `temp_path`.
int create_temp_beside(const std::string& target, std::string& temp_path)
{
    // A handful of names is plenty: collisions only come from leftovers of a
    // crash or from a second program copying onto the same target.
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        temp_path = target + ".qxcopy" + std::to_string(attempt);
        int fd = create_new(temp_path);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes all `size` bytes, in as many writes as the system needs.
void write_all(int to, const char* data, std::size_t size, const std::string& temp)
{
    std::size_t done = 0;
    while (done < size) {
        // At most one chunk per call: Windows takes an unsigned count.
        std::size_t piece = size - done < kCopyChunk ? size - done : kCopyChunk;
        long long put = write_some(to, data + done, piece);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            throw FileError("Cannot write file", temp, last_errno());
        }
        done += static_cast<std::size_t>(put);
    }
}

void copy_bytes(int from, int to, const std::string& source, const std::string& temp)
{
    const std::unique_ptr<char[]> chunk(new char[kCopyChunk]);
    char* const buffer = chunk.get();
    for (;;) {
        long long got = read_some(from, buffer, kCopyChunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw FileError("Cannot read file", source, last_errno());
        }
        if (got == 0)
            return;
        write_all(to, buffer, static_cast<std::size_t>(got), temp);  // got <= kCopyChunk
    }
}

}  // namespace

void DeleteFileIfExists(const std::string& path)
{
#ifdef _WIN32
    const DWORD attributes = attributes_of(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw FileError("Cannot delete file", path, std::make_error_code(std::errc::is_a_directory));
    if (!::DeleteFileW(Win32Path(path).c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        throw FileError("Cannot delete file", path, last_win32_error());
#else
    std::error_code ec;
    fs::file_status status = fs::symlink_status(path, ec);
    if (!fs::exists(status))
        return;
    if (fs::is_directory(status))
        throw FileError("Cannot delete file", path, std::make_error_code(std::errc::is_a_directory));
    if (!fs::remove(path, ec) && ec)
        throw FileError("Cannot delete file", path, ec);
#endif
}

bool MoveAsideForRemoval(const std::string& path, const std::string& aside)
{
#ifdef _WIN32
    const DWORD attributes = attributes_of(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
        DeleteFileIfExists(path);
        return false;
    }
    if (!::MoveFileExW(Win32Path(path).c_str(), Win32Path(aside).c_str(), 0)) {
        const std::error_code ec = last_win32_error();
        if (::GetLastError() == ERROR_FILE_NOT_FOUND)
            return false;
        throw FileError("Cannot delete file", path, ec);
    }
#else
    std::error_code ec;
    fs::file_status status = fs::symlink_status(path, ec);
    if (!fs::exists(status))
        return false;
    if (fs::is_directory(status))
        throw FileError("Cannot delete file", path, std::make_error_code(std::errc::is_a_directory));
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        if (errno == ENOENT)
            return false;
        throw FileError("Cannot delete file", path, last_errno());
    }
#endif
    return true;
}

void CopyFileKeepDate(const std::string& source, const std::string& target)
{
    Descriptor in(open_read(source));
    if (in.get() < 0)
        throw FileError("Cannot open file", source, last_errno());

    const std::string replaced = replaced_file(target);
    std::string temp;
    Descriptor out(create_temp_beside(replaced, temp));
    if (out.get() < 0)
        throw FileError("Cannot create file", temp, last_errno());

    try {
        copy_bytes(in.get(), out.get(), source, temp);
        in.close();  // Windows cannot replace a file that is still open
        if (!out.close())
            throw FileError("Cannot write file", temp, last_errno());
        copy_date(source, temp);
        replace_file(temp, replaced, "Cannot replace file", target);
    } catch (...) {
        if (out.get() >= 0)
            out.close();
        remove_temp(temp);
        throw;
    }
}

void MoveFileReplacing(const std::string& from, const std::string& to)
{
    replace_file(from, to, "Cannot rename file", from);
}

void ReplaceFileContents(const std::string& path, std::string_view bytes)
{
    const std::string replaced = replaced_file(path);
    std::string temp;
    Descriptor out(create_temp_beside(replaced, temp));
    if (out.get() < 0)
        throw FileError("Cannot create file", temp, last_errno());
    try {
        write_all(out.get(), bytes.data(), bytes.size(), temp);
        if (!out.close())
            throw FileError("Cannot write file", temp, last_errno());
        replace_file(temp, replaced, "Cannot replace file", path);
    } catch (...) {
        if (out.get() >= 0)
            out.close();
        remove_temp(temp);
        throw;
    }
}

bool FileExists(const std::string& path)
{
#ifdef _WIN32
    const DWORD attributes = attributes_of(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
#else
    std::error_code ec;
    return fs::is_regular_file(path, ec);
#endif
}

bool DirectoryExists(const std::string& path)
{
#ifdef _WIN32
    const DWORD attributes = attributes_of(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
#else
    std::error_code ec;
    return fs::is_directory(path, ec);
#endif
}

bool IsReadOnlyFile(const std::string& path)
{
#ifdef _WIN32
    const DWORD attributes = attributes_of(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) != 0;
#else
    // The permission bits that apply to this user, read as they are: the
    // superuser, who may write anyway, is asked as well.
    struct stat file;
    if (::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode))
        return false;
    if (file.st_uid == ::geteuid())
        return (file.st_mode & S_IWUSR) == 0;
    if (file.st_gid == ::getegid())
        return (file.st_mode & S_IWGRP) == 0;
    return (file.st_mode & S_IWOTH) == 0;
#endif
}

std::vector<std::string> FilesStartingWith(const std::string& directory, std::string_view prefix)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (!it->is_regular_file(kind))
            continue;
        try {
            std::string name = it->path().filename().string();
            if (name.compare(0, prefix.size(), prefix) == 0)
                names.push_back(std::move(name));
        } catch (const std::exception&) {
            // A name the system's 8-bit encoding cannot spell is none of ours.
        }
    }
    return names;
}

namespace {

// Whether two existing or not yet existing paths name the same entry.
bool SameEntry(const fs::path& first, const fs::path& second)
{
#ifndef _WIN32
    std::error_code ec;
    bool same = fs::equivalent(first, second, ec);
    if (!ec)
        return same;
#endif
    // Windows' file identities do not tell directories apart reliably here, and
    // a path that does not exist has none: compare canonical spellings instead.
    std::error_code ec_first, ec_second;
    fs::path a = fs::weakly_canonical(fs::absolute(first), ec_first);
    fs::path b = fs::weakly_canonical(fs::absolute(second), ec_second);
    if (ec_first || ec_second)
        return false;
    a = a.lexically_normal();
    b = b.lexically_normal();
    // A directory given with its trailing separator has an empty last element.
    if (!a.has_filename())
        a = a.parent_path();
    if (!b.has_filename())
        b = b.parent_path();
#ifdef _WIN32
    // Windows file names are compared without regard to case.
    auto folded = [](const fs::path& p) {
        std::wstring w = p.wstring();
        for (wchar_t& c : w)
            c = static_cast<wchar_t>(std::towlower(c));
        return w;
    };
    return folded(a) == folded(b);
#else
    return a == b;
#endif
}

}  // namespace

bool LiesInDirectory(const std::string& path, const std::string& directory)
{
    fs::path parent = PathFromUtf8(path).parent_path();
    if (parent.empty())
        parent = ".";
    return SameEntry(parent, PathFromUtf8(directory));
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    return FileExists(a) && FileExists(b) && SameEntry(PathFromUtf8(a), PathFromUtf8(b));
}

void CreateDirectories(const std::string& path)
{
#ifdef _WIN32
    // By hand rather than with std::filesystem, whose calls take neither
    // "\\?\" paths nor, on older Windows, long ones.
    std::string directory = path;
    while (directory.size() > 1 && (directory.back() == '\\' || directory.back() == '/'))
        directory.pop_back();
    if (DirectoryExists(directory))
        return;
    if (::CreateDirectoryW(Win32Path(directory).c_str(), nullptr))
        return;
    DWORD error = ::GetLastError();
    if (error == ERROR_PATH_NOT_FOUND) {
        const std::size_t slash = directory.find_last_of("\\/");
        if (slash != std::string::npos && slash > 0 && directory[slash - 1] != ':') {
            CreateDirectories(directory.substr(0, slash));
            if (::CreateDirectoryW(Win32Path(directory).c_str(), nullptr))
                return;
            error = ::GetLastError();
        }
    }
    if (error == ERROR_ALREADY_EXISTS && DirectoryExists(directory))
        return;
    throw FileError("Cannot create directory", path, {static_cast<int>(error), std::system_category()});
#else
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec)
        throw FileError("Cannot create directory", path, ec);
#endif
}

void ChangeDirectory(const std::string& path)
{
    std::error_code ec;
    fs::current_path(PathFromUtf8(path), ec);
    if (ec)
        throw FileError("Cannot change to directory", path, ec);
}

}  // namespace quillory
