// DeleteFileIfExists, CopyFileKeepDate, ReplaceFileContents and the directory
// queries and changes of the workflows. Every failure becomes a FileError with
// the platform's message; nothing here retries or asks.
#include <cerrno>
#include <cstdio>
#include <cwctype>
#include <filesystem>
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

namespace quillory {

namespace fs = std::filesystem;

namespace {

// Copy buffer; any size works, this one keeps the number of system calls low.
constexpr std::size_t kCopyChunk = 64 * 1024;  // bytes

std::error_code last_errno()
{
    return {errno, std::generic_category()};
}

#ifdef _WIN32
int open_read(const std::string& path)
{
    return ::_open(path.c_str(), _O_RDONLY | _O_BINARY);
}
int create_new(const std::string& path)
{
    return ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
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
#endif

// Replaces `target` by `temp` in one step (the target keeps its old content
// until then).
std::error_code replace_file(const std::string& temp, const std::string& target)
{
#ifdef _WIN32
    if (!::MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        return {static_cast<int>(::GetLastError()), std::system_category()};
    return {};
#else
    if (std::rename(temp.c_str(), target.c_str()) != 0)
        return last_errno();
    return {};
#endif
}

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
    char buffer[kCopyChunk];
    for (;;) {
        long long got = read_some(from, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw FileError("Cannot read file", source, last_errno());
        }
        if (got == 0)
            return;
        write_all(to, buffer, static_cast<std::size_t>(got), temp);  // got <= sizeof buffer
    }
}

}  // namespace

void DeleteFileIfExists(const std::string& path)
{
    std::error_code ec;
    fs::file_status status = fs::symlink_status(path, ec);
    if (!fs::exists(status))
        return;
    if (fs::is_directory(status))
        throw FileError("Cannot delete file", path, std::make_error_code(std::errc::is_a_directory));
    if (!fs::remove(path, ec) && ec)
        throw FileError("Cannot delete file", path, ec);
}

void CopyFileKeepDate(const std::string& source, const std::string& target)
{
    Descriptor in(open_read(source));
    if (in.get() < 0)
        throw FileError("Cannot open file", source, last_errno());

    std::string temp;
    Descriptor out(create_temp_beside(target, temp));
    if (out.get() < 0)
        throw FileError("Cannot create file", temp, last_errno());

    try {
        copy_bytes(in.get(), out.get(), source, temp);
        in.close();  // Windows cannot replace a file that is still open
        if (!out.close())
            throw FileError("Cannot write file", temp, last_errno());

        std::error_code ec;
        fs::file_time_type stamp = fs::last_write_time(source, ec);
        if (ec)
            throw FileError("Cannot read the date of file", source, ec);
        fs::last_write_time(temp, stamp, ec);
        if (ec)
            throw FileError("Cannot set the date of file", temp, ec);
        ec = replace_file(temp, target);
        if (ec)
            throw FileError("Cannot replace file", target, ec);
    } catch (...) {
        if (out.get() >= 0)
            out.close();
        std::remove(temp.c_str());
        throw;
    }
}

void MoveFileReplacing(const std::string& from, const std::string& to)
{
    std::error_code ec = replace_file(from, to);
    if (ec)
        throw FileError("Cannot rename file", from, ec);
}

void ReplaceFileContents(const std::string& path, std::string_view bytes)
{
    std::string temp;
    Descriptor out(create_temp_beside(path, temp));
    if (out.get() < 0)
        throw FileError("Cannot create file", temp, last_errno());
    try {
        write_all(out.get(), bytes.data(), bytes.size(), temp);
        if (!out.close())
            throw FileError("Cannot write file", temp, last_errno());
        std::error_code ec = replace_file(temp, path);
        if (ec)
            throw FileError("Cannot replace file", path, ec);
    } catch (...) {
        if (out.get() >= 0)
            out.close();
        std::remove(temp.c_str());
        throw;
    }
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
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
    fs::path parent = fs::path(path).parent_path();
    if (parent.empty())
        parent = ".";
    return SameEntry(parent, directory);
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    return FileExists(a) && FileExists(b) && SameEntry(a, b);
}

void CreateDirectories(const std::string& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec)
        throw FileError("Cannot create directory", path, ec);
}

void ChangeDirectory(const std::string& path)
{
    std::error_code ec;
    fs::current_path(path, ec);
    if (ec)
        throw FileError("Cannot change to directory", path, ec);
}

}  // namespace quillory
