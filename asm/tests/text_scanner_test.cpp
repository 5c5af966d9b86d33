// The text row scanner: token kinds and runs, the header skip, the look-ahead
// and the end-of-input flag, and tokens that cross the scanner's blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "text_scanner.h"

namespace {

using namespace qxasm;

// One token as the tests write it: "V:text", "S", "L" or "E".
std::string describe(text_scanner& sc, int kind)
{
    switch (kind) {
    case tok_value:
        return "V:" + std::string(sc.value());
    case tok_separator:
        return "S";
    case tok_line_end:
        return "L";
    case tok_end:
        return "E";
    default:
        return "?";
    }
}

// Every test runs over a file and over the same text in memory.
class text_scanner_test : public ::testing::TestWithParam<bool> {
protected:
    bool in_memory() const { return GetParam(); }
    // Hands the scanner input as this test's source has it.
    void open_input(const std::string& input, bool header)
    {
        if (in_memory()) {
            text = input;
            sc.open_text(text, header);
        } else {
            std::string path = dir.write("in.txt", input);
            ddf::message_sink sink;
            ASSERT_EQ(sc.open(sink, path.c_str(), header), 0);
        }
    }
    // Every token up to and including the first end of input.
    std::vector<std::string> tokens(const std::string& input, bool header = false)
    {
        open_input(input, header);
        std::vector<std::string> out;
        for (;;) {
            int t = sc.next();
            out.push_back(describe(sc, t));
            if (t == tok_end)
                break;
        }
        return out;
    }

    test_support::scratch_dir dir;
    std::string text;  // a memory input, kept for the scan
    text_scanner sc;
};

INSTANTIATE_TEST_SUITE_P(sources, text_scanner_test, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "memory" : "file"; });

using tv = std::vector<std::string>;

struct token_case {
    const char* what;
    std::string input;
    bool header;
    tv expected;
};

TEST_P(text_scanner_test, splits_into_tokens)
{
    const token_case cases[] = {
        {"values, tab, CR LF", "abc\tdef\r\n", false, {"V:abc", "S", "V:def", "L", "E"}},
        {"two tabs", "\t\t", false, {"S", "S", "E"}},
        {"a single tab line", "\t\n", false, {"S", "L", "E"}},
        {"runs of line ends", "a\r\n\r\n\nb", false, {"V:a", "L", "V:b", "E"}},
        {"a lone CR", "a\rb", false, {"V:a", "L", "V:b", "E"}},
        {"spaces belong to values", "a b", false, {"V:a b", "E"}},
        {"high bytes and NUL are value bytes",
         std::string("\xAB\xAC\xBB\0x", 5),
         false,
         {std::string("V:\xAB\xAC\xBB\0x", 7), "E"}},
        {"empty input", "", false, {"E"}},
        {"header dropped", "id\tname\nrow\n", true, {"V:row", "L", "E"}},
        {"header of an empty file", "", true, {"E"}},
        {"an empty first line is the header", "\nid\tname\n7\n", true, {"V:id", "S", "V:name", "L", "V:7", "L", "E"}},
        {"a file without line end is all header", "a\tb\tc", true, {"E"}},
        {"the header skip eats the whole line-end run", "h\r\n\r\n1\n", true, {"V:1", "L", "E"}},
    };
    for (const token_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tokens(c.input, c.header), c.expected);
    }
}

TEST_P(text_scanner_test, put_back_returns_the_same_token_once)
{
    open_input("ab\tc\n", false);
    ASSERT_EQ(sc.next(), tok_value);
    sc.put_back();
    ASSERT_EQ(sc.next(), tok_value);
    EXPECT_EQ(sc.value(), "ab");
    EXPECT_EQ(sc.next(), tok_separator);
    sc.put_back();
    EXPECT_EQ(sc.next(), tok_separator);
    EXPECT_EQ(sc.next(), tok_value);
    EXPECT_EQ(sc.value(), "c");
}

TEST_P(text_scanner_test, end_of_input_flag)
{
    open_input("x", false);
    EXPECT_FALSE(sc.at_end());
    EXPECT_EQ(sc.next(), tok_value);
    EXPECT_FALSE(sc.at_end());
    EXPECT_EQ(sc.next(), tok_end);
    EXPECT_TRUE(sc.at_end());
    // A put-back end stays the end and leaves the flag as it is.
    sc.put_back();
    EXPECT_EQ(sc.next(), tok_end);
    EXPECT_TRUE(sc.at_end());
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(sc.next(), tok_end);

    // The header skip reads past the look-ahead: ending there leaves the
    // flag clear until the first read.
    open_input("x", true);
    EXPECT_FALSE(sc.at_end());
    EXPECT_EQ(sc.next(), tok_end);
    EXPECT_TRUE(sc.at_end());
}

TEST_P(text_scanner_test, missing_file_fails_silently)
{
    if (in_memory())
        GTEST_SKIP() << "a text in memory is always there";
    ddf::message_sink sink;
    EXPECT_EQ(sc.open(sink, dir.file("none.txt").c_str(), true), -1);
    // After a scan too: nothing of the earlier input is read again.
    open_input("a\tb\n", false);
    ASSERT_EQ(sc.next(), tok_value);
    EXPECT_EQ(sc.open(sink, dir.file("none.txt").c_str(), false), -1);
    EXPECT_EQ(sc.next(), tok_end);
}

// Tokens that begin in one block and end in another, at every offset around
// the boundary.
TEST_P(text_scanner_test, tokens_across_block_boundaries)
{
    for (std::size_t before :
         {std::size_t{1000}, scan_block_size - 3, scan_block_size - 1, scan_block_size, scan_block_size + 1}) {
        SCOPED_TRACE(before);
        std::string input(before, 'a');
        input += "\r\n\r\n";
        input += std::string(10, 'b');
        input += '\t';
        open_input(input, false);
        ASSERT_EQ(sc.next(), tok_value);
        // Only the start of a runaway value is kept, wherever it lies.
        EXPECT_EQ(sc.value().size(), std::min(before, max_kept_token));
        EXPECT_EQ(sc.value().find_first_not_of('a'), std::string_view::npos);
        EXPECT_EQ(sc.truncated(), before > max_kept_token);
        EXPECT_EQ(sc.next(), tok_line_end);
        ASSERT_EQ(sc.next(), tok_value);
        EXPECT_EQ(sc.value(), "bbbbbbbbbb");
        EXPECT_FALSE(sc.truncated());
        EXPECT_EQ(sc.next(), tok_separator);
        EXPECT_EQ(sc.next(), tok_end);
    }
    // A cell that straddles the boundary comes whole, and so does a line-end
    // run that does.
    std::string input(scan_block_size - 5, 'x');
    input += "\tcell-across-the-edge";
    input += std::string(scan_block_size, '\n');
    input += "z";
    std::vector<std::string> got = tokens(input);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[2], "V:cell-across-the-edge");
    EXPECT_EQ(got[3], "L");
    EXPECT_EQ(got[4], "V:z");
}

// A value ends exactly at its tab, LF or CR wherever that falls among the
// bytes that are scanned together, and bytes that only resemble those (the
// same low bits with the high bit set, other control bytes) stay in it.
TEST_P(text_scanner_test, a_value_ends_at_its_first_end_byte_at_every_offset)
{
    const char look_alikes[] = {'\x01', '\x0B', '\x0C', '\x89', '\x8A', '\x8D', '\xFF', ' '};
    const struct {
        char end;
        const char* token;
    } ends[] = {{'\t', "S"}, {'\n', "L"}, {'\r', "L"}};
    for (std::size_t length = 1; length <= 40; ++length) {
        for (const auto& e : ends) {
            std::string value;
            for (std::size_t k = 0; k < length; ++k)
                value += k % 3 == 1 ? look_alikes[k % std::size(look_alikes)] : static_cast<char>('a' + k % 26);
            SCOPED_TRACE(testing::Message() << "length " << length << ", end " << int(e.end));
            EXPECT_EQ(tokens(value + e.end + "z" + e.end), (tv{"V:" + value, e.token, "V:z", e.token, "E"}));
        }
    }
}

// One line end a token, for one-column tables: empty lines are rows, and a
// CR LF split by a block boundary is still one line end.
TEST_P(text_scanner_test, one_line_end_a_token)
{
    sc.set_line_per_row(true);
    const token_case cases[] = {
        {"CR LF, LF and a lone CR", "a\r\n\r\n\n\rb\n", false, {"V:a", "L", "L", "L", "L", "V:b", "L", "E"}},
        {"LF CR is two line ends", "\n\r", false, {"L", "L", "E"}},
        {"the header skip takes one line end", "h\r\n\r\n1\n", true, {"L", "V:1", "L", "E"}},
    };
    for (const token_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tokens(c.input, c.header), c.expected);
    }
    for (std::size_t before : {scan_block_size - 2, scan_block_size - 1, scan_block_size}) {
        SCOPED_TRACE(before);
        std::string input(before, 'a');
        input += "\r\n\r\nb";
        std::vector<std::string> got = tokens(input);
        ASSERT_EQ(got.size(), 5u);
        EXPECT_EQ(got[1], "L");
        EXPECT_EQ(got[2], "L");
        EXPECT_EQ(got[3], "V:b");
    }
}

struct kept_token_case {
    std::size_t length;
    bool truncated;
};

// Inside one block and across two: a token of exactly max_kept_token bytes
// is whole, one byte more is flagged as cut.
TEST_P(text_scanner_test, tokens_around_the_kept_length)
{
    const std::size_t across = scan_block_size - 10;  // where a token starts to cross into the next block
    const kept_token_case cases[] = {
        {max_kept_token - 1, false},
        {max_kept_token, false},
        {max_kept_token + 1, true},
    };
    for (std::size_t start : {std::size_t{0}, across}) {
        for (const kept_token_case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.length << " bytes from " << start);
            std::string input(start, 'p');
            input += "\t" + std::string(c.length, 'k') + "\tnext\n";
            open_input(input, false);
            if (start > 0) {
                ASSERT_EQ(sc.next(), tok_value);
            }
            ASSERT_EQ(sc.next(), tok_separator);
            ASSERT_EQ(sc.next(), tok_value);
            EXPECT_EQ(sc.truncated(), c.truncated);
            EXPECT_EQ(sc.value().size(), std::min(c.length, max_kept_token));
            EXPECT_EQ(sc.next(), tok_separator);
            ASSERT_EQ(sc.next(), tok_value);
            EXPECT_EQ(sc.value(), "next");
        }
    }
}

TEST_P(text_scanner_test, runaway_token_is_kept_up_to_the_limit)
{
    // Crosses into a third block, so the kept part is cut, flagged, and the
    // scanner still finds the separator after it.
    std::string input(2 * scan_block_size + 10, 'z');
    input += "\tnext\n";
    open_input(input, false);
    ASSERT_EQ(sc.next(), tok_value);
    EXPECT_TRUE(sc.truncated());
    EXPECT_EQ(sc.value().size(), max_kept_token);
    EXPECT_EQ(sc.next(), tok_separator);
    ASSERT_EQ(sc.next(), tok_value);
    EXPECT_FALSE(sc.truncated());
    EXPECT_EQ(sc.value(), "next");
}

}  // namespace
