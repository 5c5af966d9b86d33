// The one error that file and directory steps of the front end raise: what
// failed, on which path, and the platform's own message. The workflows let it
// end the command; the window shows its text.
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace quillory {

class FileError : public std::runtime_error {
public:
    // `action` names the step, e.g. "Cannot open file"; the text reads
    // action + " \"" + path + "\": " + the platform's message.
    FileError(const std::string& action, const std::string& path, std::error_code code)
        : std::runtime_error(action + " \"" + path + "\": " + code.message()), path_(path), code_(code)
    {
    }

    const std::string& path() const { return path_; }
    std::error_code code() const { return code_; }

private:
    std::string path_;
    std::error_code code_;
};

}  // namespace quillory
