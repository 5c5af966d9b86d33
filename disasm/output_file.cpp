// Temporary output file with commit by rename.
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#endif

#include "messages.h"
#include "platform.h"

namespace disasm {

namespace {

constexpr const char temp_name[] = ".qxdisasm-XXXXXX";  // mkstemp pattern beside the output

#if defined(_WIN32)
constexpr const char separators[] = "/\\:";
#else
constexpr const char separators[] = "/";
#endif

// The output's directory part, separator included ("" for a bare name), so
// the temporary file lands on the same file system and the rename is atomic.
std::string directory_prefix(const std::string& path)
{
    std::size_t last = path.find_last_of(separators);
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

// Gives the temporary file the mode a newly created output would get: that
// of the file it replaces, else what the umask leaves of 0666.
void set_output_mode(int fd, const std::string& path)
{
#if defined(_WIN32)
    (void)path;
    ::_setmode(fd, _O_BINARY);
#else
    struct stat st;
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
#endif
}

}  // namespace

output_file::~output_file()
{
    discard();
}

int output_file::open(const char* path)
{
    path_ = path;
    struct stat st;
    // What could not be opened for writing is refused now, not after the work.
    bool exists = ::stat(path, &st) == 0;
    if (path_.empty() || directory_prefix(path_).size() == path_.size() ||
        (exists && (S_ISDIR(st.st_mode) || ::access(path, W_OK) != 0))) {
        ddf::msg("Cannot open output file '%s'.\n", path);
        return -1;
    }
    std::string pattern = directory_prefix(path_) + temp_name;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) {
        ddf::msg("Cannot open output file '%s'.\n", path);
        return -1;
    }
    temp_path_ = name.data();
    set_output_mode(fd_, path_);
    return 0;
}

int output_file::write(std::string_view data)
{
    if (fd_ < 0)
        return -1;
    while (!data.empty()) {
        ssize_t n = ::write(fd_, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;  // no progress and no error: treat as a full device
            write_failed();
            return -1;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

void output_file::write_failed()
{
    int e = errno;
    ddf::msg("Cannot write output file '%s' (%s).\n", path_.c_str(), std::strerror(e));
    discard();
}

int output_file::commit()
{
    if (fd_ < 0)
        return -1;
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) {
        write_failed();
        return -1;
    }
    if (platform::replace_file(temp_path_.c_str(), path_.c_str()) != 0) {
        write_failed();
        return -1;
    }
    temp_path_.clear();
    return 0;
}

void output_file::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_path_.empty()) {
        ::unlink(temp_path_.c_str());
        temp_path_.clear();
    }
}

}  // namespace disasm
