// The Windows quoting: each argument of a table as it must appear on the
// command line, and on Windows the system's own parser giving it back.
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_line.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs
#endif

namespace quillory {
namespace {

// Pins down the text that QuoteArgument and WindowsCommandLine must produce. One table drives a
// parameterized suite: its first test compares each quoted form with the expected string. On
// Windows a second test sends the same arguments through a whole command line and
// CommandLineToArgvW, then compares in UTF-16. A separate test covers complete lines, where the
// program is quoted even when it holds no space.
struct QuoteCase {
    const char* name;
    std::string arg;
    std::string quoted;
};

const QuoteCase kQuoteCases[] = {
    {"plain word stays bare", "weapons.dat", "weapons.dat"},
    {"option stays bare", "-d", "-d"},
    {"empty argument is two quotes", "", R"("")"},
    {"space", "my weapons.dat", R"("my weapons.dat")"},
    {"tab", "a\tb", "\"a\tb\""},
    {"line feed", "a\nb", "\"a\nb\""},
    {"vertical tab", "a\vb", "\"a\vb\""},
    {"inner quotes", R"(say "hi")", R"("say \"hi\"")"},
    {"lone quote", R"(")", R"("\"")"},
    {"two quotes in a row", R"(a""b)", R"("a\"\"b")"},
    {"backslashes inside a bare word are literal", R"(C:\Games\C6\weapons.ddf)", R"(C:\Games\C6\weapons.ddf)"},
    {"trailing backslash of a bare word stays single", R"(temp\)", R"(temp\)"},
    {"backslashes not before a quote stay single", R"(C:\My Games\x)", R"("C:\My Games\x")"},
    {"trailing backslash before the closing quote is doubled", R"(C:\My Games\)", R"("C:\My Games\\")"},
    {"trailing run of backslashes is doubled", R"(a b\\)", R"("a b\\\\")"},
    {"backslash before an inner quote", R"(a\"b)", R"("a\\\"b")"},
    {"two backslashes before an inner quote", R"(a\\"b)", R"("a\\\\\"b")"},
    {"mixed runs", R"(a\b\"c\)", R"("a\b\\\"c\\")"},
    {"network path with a space", R"(\\server\share dir\)", R"("\\server\share dir\\")"},
    {"UTF-8 letters and a space", "Игры ゲーム\\weapons.dat", "\"Игры ゲーム\\weapons.dat\""},
    {"shell characters are plain text", "$(x) ; | & > *.dat", R"("$(x) ; | & > *.dat")"},
};

class quote_argument : public testing::TestWithParam<QuoteCase> {};

TEST_P(quote_argument, GivesTheExpectedText)
{
    EXPECT_EQ(QuoteArgument(GetParam().arg), GetParam().quoted);
}

#ifdef _WIN32
std::wstring wide(const std::string& text)
{
    // The explicit size keeps a terminating NUL out of the count. For empty text both calls fail
    // and give 0, which leaves the empty string that the empty argument needs.
    int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length);
    return result;
}

// The arguments that CommandLineToArgvW reads from the line.
std::vector<std::wstring> parsed(const std::string& line)
{
    int count = 0;
    wchar_t** args = ::CommandLineToArgvW(wide(line).c_str(), &count);
    std::vector<std::wstring> result;
    // A failed parse leaves the vector empty, which the caller's size check reports. The strings
    // are copied because LocalFree releases them together with the array.
    for (int k = 0; args != nullptr && k < count; ++k)
        result.emplace_back(args[k]);
    ::LocalFree(args);
    return result;
}

TEST_P(quote_argument, SystemParserGivesItBack)
{
    const std::string& arg = GetParam().arg;
    // The argument stands between two others so that a wrongly escaped quote or trailing backslash
    // shows up as a merged or split neighbour.
    std::vector<std::wstring> args = parsed(WindowsCommandLine({"C:\\tools\\qxasm.exe", arg, "next"}));
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], L"C:\\tools\\qxasm.exe");
    EXPECT_EQ(args[1], wide(arg));
    EXPECT_EQ(args[2], L"next");
}
#endif

INSTANTIATE_TEST_SUITE_P(Cases, quote_argument, testing::ValuesIn(kQuoteCases),
                         [](const testing::TestParamInfo<QuoteCase>& param_info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "lone quote" becomes lone_quote. Table names must stay distinct
                             // after that change.
                             std::string name;
                             for (const char* c = param_info.param.name; *c != '\0'; ++c)
                                 name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
                             return name;
                         });

TEST(windows_command_line, ProgramInPlainQuotesThenEachArgumentQuoted)
{
    struct Case {
        std::vector<std::string> command;
        std::string line;
    };
    const Case cases[] = {
        {{}, ""},
        {{"qxasm.exe"}, R"("qxasm.exe")"},
        {{R"(C:\Jeux\Игры ゲーム\qxasm.exe)", "-d", "C6\\weapons.ddf", "", "a b\\"},
         R"("C:\Jeux\Игры ゲーム\qxasm.exe" -d C6\weapons.ddf "" "a b\\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(WindowsCommandLine(c.command), c.line);
    }
}

}  // namespace
}  // namespace quillory
