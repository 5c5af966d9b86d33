// Scratch space for tests: a temporary directory removed with everything in it
// when it goes out of scope, and whole-file read and write helpers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace test_support {

class scratch_dir {
public:
    // Creates a fresh directory under $TMPDIR (or /tmp); throws on failure.
    // Only the creating process removes it.
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name; creates nothing.
    std::string file(std::string_view name) const;
    // Writes bytes to file(name) and returns that path.
    std::string write(std::string_view name, std::string_view bytes) const;

private:
    std::string path_;
    int owner_;  // process that created the directory and removes it
};

// Writes the bytes to path (created or truncated); false on failure.
bool write_file(const std::string& path, std::string_view bytes);
// The whole content of path, or nothing when it cannot be read.
std::optional<std::string> read_file(const std::string& path);
bool file_exists(const std::string& path);

}  // namespace test_support
