// The front end keeps every path as UTF-8 in a std::string. These turn such a
// path into what the system's calls take and back: on Windows UTF-16 (the
// "ANSI" calls cannot name a folder outside the code page), elsewhere the bytes
// as they are.
#pragma once

#include <filesystem>
#include <string>

namespace quillory {

// A path for std::filesystem; on Windows the UTF-8 is decoded, not read in
// the code page. Invalid UTF-8 raises FileError("Cannot use file name", ...).
std::filesystem::path PathFromUtf8(const std::string& utf8);

// The UTF-8 spelling of a path the system gave.
std::string Utf8FromPath(const std::filesystem::path& path);

#ifdef _WIN32
// The UTF-16 path for a wide Win32 call, by the converters' rule
// (platform::win32_path): a path whose absolute form is too long for the
// classic limit gets the "\\?\" form, so such files open on every Windows,
// not only where long paths were switched on.
std::wstring Win32Path(const std::string& utf8);
#endif

}  // namespace quillory
