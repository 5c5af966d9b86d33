// The UTF-16 form of a path for the wide-character calls: short and already
// prefixed paths as they are, a long one absolute, normalized and prefixed,
// a long share path in the UNC form. The front end's paths take this too.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "file_system.h"

namespace {

#ifdef _WIN32

// A folder chain well past the plain form's 248 characters, in "/" spelling.
std::wstring deep_part()
{
    std::wstring part;
    while (part.size() < 300)
        part += L"a folder with a long name/";
    return part + L"t.txt";
}

// deep_part as the system spells it: backslashes.
std::wstring deep_part_backslashed()
{
    std::wstring part = deep_part();
    for (wchar_t& c : part)
        if (c == L'/')
            c = L'\\';
    return part;
}

TEST(win32_path, long_paths_take_the_prefixed_form)
{
    const std::wstring cwd = std::filesystem::current_path().wstring();
    const std::wstring deep = deep_part();
    const struct {
        const char* what;
        std::wstring path;
        std::wstring expected;
    } cases[] = {
        {"short", L"C:\\Games\\t.txt", L"C:\\Games\\t.txt"},
        {"short relative", L"t.txt", L"t.txt"},
        {"already prefixed", L"\\\\?\\C:\\" + deep, L"\\\\?\\C:\\" + deep},
        {"a device name", L"\\\\.\\pipe\\" + deep, L"\\\\.\\pipe\\" + deep},
        {"long, with a drive", L"C:/x/../" + deep, L"\\\\?\\C:\\" + deep_part_backslashed()},
        {"long share path", L"\\\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + deep_part_backslashed()},
        {"long relative", deep, L"\\\\?\\" + cwd + (cwd.back() == L'\\' ? L"" : L"\\") + deep_part_backslashed()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::win32_path(c.path), c.expected);
    }
}

#else

TEST(win32_path, long_paths_take_the_prefixed_form)
{
    GTEST_SKIP() << "paths reach the system as they are here";
}

#endif

}  // namespace
