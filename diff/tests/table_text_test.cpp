// The line reader across its block boundaries: lines longer than a block,
// line feeds on either side of a refill, a last line without its line feed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scratch_dir.h"
#include "table_text.h"

namespace {

std::vector<std::string> lines_of(const std::string& bytes)
{
    test_support::scratch_dir dir;
    const std::string path = dir.write("t.txt", bytes);
    qxdiff::line_reader r;
    EXPECT_EQ(r.open(path.c_str()), 0);
    std::vector<std::string> lines;
    std::string_view line;
    while (r.next(line) == 1)
        lines.emplace_back(line);
    EXPECT_EQ(r.line_number(), static_cast<std::int64_t>(lines.size()));
    return lines;
}

TEST(line_reader, lines_across_blocks)
{
    const std::size_t block = qxdiff::line_reader::block_size;
    const std::string long_line(block * 2 + 3, 'x');
    const std::string just_short(block - 1, 'y');  // its line feed is the block's last byte
    struct line_case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const line_case cases[] = {
        {"empty file", "", {}},
        {"last line without line feed", "a\nb", {"a", "b"}},
        {"CR LF and empty lines", "a\r\n\r\nb\n", {"a", "", "b"}},
        {"a line longer than two blocks", "a\n" + long_line + "\nb\n", {"a", long_line, "b"}},
        {"line feed at a block's end", just_short + "\nz", {just_short, "z"}},
        {"a long last line without line feed", long_line, {long_line}},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lines_of(c.bytes), c.lines);
    }
}

TEST(read_header, names_and_data)
{
    struct header_case {
        const char* line;
        qxdiff::header_check result;
    };
    const header_case cases[] = {
        {"id\tname\tf[0]\t_x", qxdiff::header_check::ok},  {"1\tname", qxdiff::header_check::no_header},
        {"id\t\tname", qxdiff::header_check::no_header},   {"", qxdiff::header_check::no_header},
        {"id\tname\tid", qxdiff::header_check::duplicate},
    };
    for (const header_case& c : cases) {
        SCOPED_TRACE(c.line);
        qxdiff::table_header h;
        std::string duplicate;
        EXPECT_EQ(qxdiff::read_header(c.line, h, duplicate), c.result);
    }
}

// An editor's UTF-8 byte order mark goes with the header line, as qxasm drops
// it there: the first column keeps its own name.
TEST(read_header, byte_order_mark_before_the_names)
{
    const std::string bom = "\xEF\xBB\xBF";
    qxdiff::table_header h;
    std::string duplicate;
    ASSERT_EQ(qxdiff::read_header(bom + "id\tv", h, duplicate), qxdiff::header_check::ok);
    EXPECT_EQ(h.names, (std::vector<std::string>{"id", "v"}));
    EXPECT_EQ(h.find("id"), 0);
    EXPECT_EQ(qxdiff::read_header(bom + "1\tv", h, duplicate), qxdiff::header_check::no_header);
}

}  // namespace
