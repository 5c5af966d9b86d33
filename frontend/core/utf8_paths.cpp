// UTF-8 paths to and from the system's spelling; see utf8_paths.h.
#include "utf8_paths.h"

#include <climits>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#include "file_error.h"
#ifdef _WIN32
#include "file_system.h"
#endif

namespace quillory {

#ifdef _WIN32

namespace {

std::wstring Utf16FromUtf8(const std::string& utf8)
{
    // MultiByteToWideChar fails on a zero length, which would be reported below as an illegal
    // sequence.
    if (utf8.empty())
        return {};
    if (utf8.size() > static_cast<std::size_t>(INT_MAX))
        throw FileError("Cannot use file name", utf8, std::make_error_code(std::errc::filename_too_long));
    const int size = static_cast<int>(utf8.size());
    // A null buffer only measures. The explicit size keeps a terminator out of the count, and
    // MB_ERR_INVALID_CHARS makes malformed UTF-8 return 0 instead of being replaced.
    const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length <= 0)
        throw FileError("Cannot use file name", utf8, std::make_error_code(std::errc::illegal_byte_sequence));
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    // The buffer holds exactly the `length` characters measured above.
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8FromUtf16(const std::wstring& wide)
{
    // This direction gives an empty string where Utf16FromUtf8 raises FileError.
    if (wide.empty() || wide.size() > static_cast<std::size_t>(INT_MAX))
        return {};
    const int size = static_cast<int>(wide.size());
    // The last two arguments must be null for CP_UTF8. With flags 0 an unpaired surrogate becomes
    // U+FFFD rather than an error.
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    // The buffer holds exactly the `length` bytes measured above.
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

}  // namespace

std::filesystem::path PathFromUtf8(const std::string& utf8)
{
    return std::filesystem::path(Utf16FromUtf8(utf8));
}

std::string Utf8FromPath(const std::filesystem::path& path)
{
    // native() is already UTF-16 here; path.string() would go through the code page.
    return Utf8FromUtf16(path.native());
}

std::wstring Win32Path(const std::string& utf8)
{
    // Decoding comes first, so invalid UTF-8 raises FileError before win32_path is called.
    return platform::win32_path(Utf16FromUtf8(utf8));
}

#else

std::filesystem::path PathFromUtf8(const std::string& utf8)
{
    // No decoding takes place, so invalid UTF-8 raises nothing on these systems.
    return std::filesystem::path(utf8);
}

std::string Utf8FromPath(const std::filesystem::path& path)
{
    return path.string();
}

#endif

}  // namespace quillory
