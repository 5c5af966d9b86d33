// How the encoding checks tell Latin-1 tables from the ones editors save in
// UTF-16 or UTF-8, and which cells look quoted by a spreadsheet.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "table_encoding.h"
#include "utf16_text.h"

namespace {

using qxasm::table_start;

TEST(table_encoding, the_start_of_a_table)
{
    const struct {
        const char* what;
        std::string bytes;
        table_start kind;
    } cases[] = {
        {"Latin-1",
         "id\tname\n1\t\xE9p\xE9"
         "e\n",
         table_start::plain},
        {"empty", "", table_start::plain},
        {"one byte", "\xFF", table_start::plain},
        {"UTF-16 LE mark",
         "\xFF\xFE"
         "i",
         table_start::utf16_le},
        {"UTF-16 BE mark", "\xFE\xFF", table_start::utf16_be},
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "id\n",
         table_start::utf8_bom},
        {"UTF-16 LE without a mark", test_support::utf16_units("id\tname\n1\tx\n", true), table_start::utf16_le},
        {"UTF-16 BE without a mark", test_support::utf16_units("id\tname\n1\tx\n", false), table_start::utf16_be},
        {"one NUL in a Latin-1 table", std::string("id\tna\0me\n1\tx\n", 14), table_start::plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(qxasm::sniff_table_start(c.bytes), c.kind);
    }
}

TEST(table_encoding, utf8_is_told_from_latin1)
{
    const struct {
        const char* text;
        bool utf8;
    } cases[] = {
        {"\xC3\x89p\xC3\xA9"
         "e",
         true},                      // "Épée" saved as UTF-8
        {"\xE2\x82\xAC", true},      // the euro sign
        {"\xF0\x9F\x98\x80", true},  // beyond the BMP
        {"\xC9p\xE9"
         "e",
         false},                      // "Épée" in Latin-1
        {"\xC3", false},              // cut short
        {"\xC0\xAF", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xA9", false},              // a lone continuation byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qxasm::is_utf8(c.text), c.utf8);
    }
    // Latin-1 words: every accented letter is 0xC0 or above and no letter is
    // a continuation byte, so no word of letters reads as UTF-8.
    std::mt19937 rng(19);
    std::uniform_int_distribution<int> pick(0, 255);
    for (int n = 0; n < 2000; ++n) {
        std::string word;
        for (int k = 0; k < 8; ++k) {
            int b = pick(rng);
            word.push_back(static_cast<char>(b >= 0xC0 && b != 0xD7 && b != 0xF7 ? b : 'a' + b % 26));
        }
        if (word.find_first_of("\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3"
                               "\xD4\xD5\xD6\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8"
                               "\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF8\xF9\xFA\xFB\xFC\xFD"
                               "\xFE\xFF") == std::string::npos)
            continue;
        EXPECT_FALSE(qxasm::is_utf8(word)) << word;
    }
}

TEST(table_encoding, spreadsheet_quoting_and_c1_bytes)
{
    const struct {
        const char* text;
        bool quoted;
    } cases[] = {
        {"\"6\"\" blade\"", true}, {"\"\"\"\"", true}, {"\"a\"", false}, {"\"\"", false},
        {"\"a\"b\"", false},       {"a\"\"b", false},  {"", false},      {"\"say \"\"hi\"\"\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qxasm::spreadsheet_quoted(c.text), c.quoted);
    }
    EXPECT_EQ(qxasm::c1_bytes_in("\x7F\x80\x9F\xA0\x93x\x94"), 4);
    // Every byte value at every place of a word and of the tail.
    for (int b = 0; b < 256; ++b) {
        for (std::size_t at = 0; at < 11; ++at) {
            std::string text(11, '\x9F');
            text[at] = static_cast<char>(b);
            EXPECT_EQ(qxasm::c1_bytes_in(text), 10 + (b >= 0x80 && b <= 0x9F)) << b << " at " << at;
        }
    }
    EXPECT_EQ(qxasm::latin1_as_utf8("\xC3\xA9"), "\xC3\x83\xC2\xA9");
    EXPECT_EQ(qxasm::utf8_start("a\xC3\xA9", 2), "a");
}

}  // namespace
