// Temporary directories and whole-file helpers for tests.
#include "scratch_dir.h"

#include <unistd.h>
#ifdef _WIN32
#include <direct.h>
#include <process.h>

#include <cerrno>
#include <cstring>
#include <random>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace test_support {

namespace {

// Gives each test a directory of its own and reads or writes whole files through C streams held by
// a unique_ptr, so that early returns still close them. The constructor makes the directory and
// records the process id, which the destructor compares before it deletes the tree. The free file
// helpers report failure by their return value; scratch_dir::write turns a false into an
// exception.
struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

#ifdef _WIN32
// mingw has no mkdtemp: replace the trailing XXXXXX with letters and digits
// until a directory of that name can be created.
char* mkdtemp(char* pattern)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::size_t length = std::strlen(pattern);
    if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0)
        return nullptr;
    static std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 1000; ++attempt) {
        unsigned long long v = random();
        // Takes six base-36 digits from v, lowest first: v = 37 gives "bbaaaa". The places are
        // found by index, so a retry overwrites the letters of the last attempt.
        for (std::size_t i = length - 6; i < length; ++i, v /= 36)
            pattern[i] = letters[v % 36];
        if (_mkdir(pattern) == 0)
            return pattern;
        // Only a taken name is worth another draw; other errors, such as a missing parent
        // directory, end the search.
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}
#endif

int current_process()
{
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(getpid());
#endif
}

}  // namespace

scratch_dir::scratch_dir() : owner_(current_process())
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quillory-test-XXXXXX";
    // mkdtemp fills in the name in place, so it gets a writable, NUL-terminated copy; pattern
    // stays intact for the error message.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("scratch_dir: mkdtemp failed for " + pattern);
    path_ = buffer.data();
}

scratch_dir::~scratch_dir()
{
    // A forked child (a death test) that exits runs this too; the directory
    // is still its parent's.
    if (current_process() != owner_)
        return;
    // With an error_code, remove_all reports a file system failure there instead of throwing,
    // which in a destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string scratch_dir::file(std::string_view name) const
{
    return path_ + "/" + std::string(name);
}

std::string scratch_dir::write(std::string_view name, std::string_view bytes) const
{
    std::string p = file(name);
    if (!write_file(p, bytes))
        throw std::runtime_error("scratch_dir: cannot write " + p);
    return p;
}

bool write_file(const std::string& path, std::string_view bytes)
{
    file_ptr f(std::fopen(path.c_str(), "wb"));
    if (!f)
        return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
        return false;
    // Buffered bytes may reach the disk only here, so the result of fclose counts. release() keeps
    // file_closer from closing the stream again.
    return std::fclose(f.release()) == 0;
}

std::optional<std::string> read_file(const std::string& path)
{
    file_ptr f(std::fopen(path.c_str(), "rb"));
    if (!f)
        return std::nullopt;
    std::string content;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0)
        content.append(buffer, n);
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
    if (std::ferror(f.get()))
        return std::nullopt;
    return content;
}

bool file_exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

}  // namespace test_support
