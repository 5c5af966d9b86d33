// Paths in the tests, the same on every platform: "/" in a written path
// stands for the platform's separator, and two spellings of one directory
// compare equal (drive letters and case on Windows, a final separator).
#pragma once

#include <cctype>
#include <filesystem>
#include <string>

#include "paths.h"

namespace quillory::testing_ui {

inline std::string native(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = kSeparator[0];
    return path;
}

inline bool same_directory(const std::string& a, const std::string& b)
{
    auto spelled = [](const std::string& p) {
        std::filesystem::path full = std::filesystem::weakly_canonical(p).lexically_normal();
        if (!full.has_filename())
            full = full.parent_path();
        std::string text = full.generic_string();
#ifdef _WIN32
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
#endif
        return text;
    };
    return spelled(a) == spelled(b);
}

}  // namespace quillory::testing_ui
