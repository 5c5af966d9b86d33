// The front end's one rule for cutting text into lines (CR, LF and CR LF each
// end a line; a NUL ends the text), on which the editor's round trip rests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "text_lines.h"

namespace {

struct Case {
    std::string text;
    quillory::LineList lines;
};

class split_lines : public ::testing::TestWithParam<Case> {};

TEST_P(split_lines, CutsAtEveryKindOfBreak)
{
    EXPECT_EQ(quillory::SplitLines(GetParam().text), GetParam().lines);
}

// Read in pieces, as a large file is: cut at any one or two places (inside a
// CR LF, right after a break, around a NUL), the same lines.
TEST_P(split_lines, PiecesCutAnywhereGiveTheSameLines)
{
    const std::string& text = GetParam().text;
    const std::size_t step = text.size() > 100 ? 997 : 1;
    for (std::size_t first = 0; first <= text.size(); first += step) {
        for (std::size_t second = first; second <= text.size(); second += step) {
            quillory::LineList lines;
            quillory::LineSplitter splitter(lines);
            splitter.Feed(std::string_view(text).substr(0, first));
            splitter.Feed(std::string_view(text).substr(first, second - first));
            splitter.Feed(std::string_view(text).substr(second));
            splitter.Finish();
            ASSERT_EQ(lines, GetParam().lines) << "cut at " << first << " and " << second;
        }
    }
}

// Read from a file straight into chunks of any size, so that lines, CR LF
// pairs and NULs fall across chunks' ends anywhere: the same lines.
TEST_P(split_lines, ReadIntoChunksOfAnySizeGivesTheSameLines)
{
    const std::string& text = GetParam().text;
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("quillory-split-lines-" + name);
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::vector<std::size_t> sizes;
    if (text.size() <= 4096) {
        for (std::size_t size = 1; size <= text.size() + 1; ++size)
            sizes.push_back(size);
    } else {
        sizes = {1, 3, 4096, text.size() / 2, text.size() - 4, text.size() - 3, text.size(), text.size() + 1};
    }
    for (std::size_t size : sizes)
        ASSERT_EQ(quillory::BlockTexts(quillory::ReadTextBlocks(path.string(), size)), GetParam().lines)
            << "chunks of " << size;
    std::filesystem::remove(path);
}

// Many lines with every kind of break, for the chunked read.
Case ManyLines()
{
    Case many;
    const char* const breaks[] = {"\n", "\r\n", "\r"};
    for (int k = 0; k < 300; ++k) {
        many.lines.push_back(std::to_string(k) + "\t" + std::string(std::size_t(k % 13), 'r'));
        many.text += many.lines.back() + breaks[k % 3];
    }
    return many;
}

INSTANTIATE_TEST_SUITE_P(Texts, split_lines,
                         ::testing::Values(Case{"", {}}, Case{"a", {"a"}}, Case{"a\n", {"a"}}, Case{"a\r\n", {"a"}},
                                           Case{"a\r", {"a"}}, Case{"\n", {""}}, Case{"\n\n", {"", ""}},
                                           Case{"\r\n\r\n", {"", ""}},
                                           Case{"a\r\r\nb", {"a", "", "b"}},  // CR, then CR LF
                                           Case{"a\n\rb", {"a", "", "b"}},    // LF CR is two breaks
                                           Case{"x\ny\r\nz", {"x", "y", "z"}}, Case{"ab\rcd\r\n", {"ab", "cd"}},
                                           Case{"id\tname\n1\t\xe4\xa0\n\n", {"id\tname", "1\t\xe4\xa0", ""}},
                                           Case{std::string("a\0b\nc", 5), {"a"}}, Case{std::string("\0a", 2), {}},
                                           Case{std::string(70000, 'x') + "\r\ny", {std::string(70000, 'x'), "y"}},
                                           ManyLines()));

}  // namespace
