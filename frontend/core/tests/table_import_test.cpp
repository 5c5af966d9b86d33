// "Import table...": what spreadsheets and text editors write is recognised
// and converted into the table's Latin-1 text, or refused at its line and
// column; the header line must be the open table's.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "table_import.h"
#include "utf16_text.h"

namespace quillory {
namespace {

using namespace std::string_literals;

// The column names in refusals, such as "(name)" for column 2, come from this line. A row like
// "7\tAxe\t" still has three cells, the last one empty.
const std::string kHeader = "id\tname\tnote";

// Each input here must be accepted. The expected lines carry no line breaks, and a break at the
// end of the input adds no empty line. Without a byte order mark, bytes that form no valid UTF-8
// stay single-byte text, so 0xC9 and 0xE9 pass unchanged and no conversion is reported.
TEST(table_import, ConvertsWhatOtherEditorsWrite)
{
    struct Case {
        const char* name;
        // Literals are split after some escapes because a hex escape takes every hex digit that
        // follows: "\xE9" directly before "e" would be read as one oversized escape.
        std::string bytes;
        // Quotes come off only when the cell starts and ends with one and its inner quotes are
        // doubled. Six quotes lose the outer pair, and the remaining four become two. The cells
        // "half and "" of the last row stay as written, so two cells are counted, not four.
        LineList lines;
        // The order matters, because the lists are compared as a whole: the encoding is reported
        // before the line ends. An input already in the table's form must give an empty list.
        std::vector<std::string> conversions;
    } cases[] = {
        {"the table's own form",
         "id\tname\tnote\n7\t\xC9p\xE9"
         "e\t\n",
         {kHeader, "7\t\xC9p\xE9"
                   "e\t"},
         {}},
        {"no line break after the last row", "id\tname\tnote\n7\tAxe\tx", {kHeader, "7\tAxe\tx"}, {}},
        {"UTF-8 without a mark",
         "id\tname\tnote\n7\t\xC3\x89p\xC3\xA9"
         "e\t\n",
         {kHeader, "7\t\xC9p\xE9"
                   "e\t"},
         {"UTF-8 text"}},
        {"UTF-8 with a mark, CR LF",
         "\xEF\xBB\xBFid\tname\tnote\r\n7\tAxe\t\r\n",
         {kHeader, "7\tAxe\t"},
         {"UTF-8 text with a byte order mark", "CR LF line ends"}},
        {"UTF-16 little-endian with a mark",
         "\xFF\xFE"s + test_support::utf16_units("id\tname\tnote\r\n7\tAxe\t\xE9\r\n", true),
         {kHeader, "7\tAxe\t\xE9"},
         {"UTF-16 text (little-endian)", "CR LF line ends"}},
        {"UTF-16 big-endian with a mark",
         "\xFE\xFF"s + test_support::utf16_units("id\tname\tnote\n7\tAxe\t\n", false),
         {kHeader, "7\tAxe\t"},
         {"UTF-16 text (big-endian)"}},
        {"UTF-16 without a mark",
         test_support::utf16_units("id\tname\tnote\n7\tAxe\t\n", true),
         {kHeader, "7\tAxe\t"},
         {"UTF-16 text (little-endian)"}},
        {"Windows-1252 bytes it leaves undefined stay", "id\tname\tnote\n7\tA\x81x\t\n", {kHeader, "7\tA\x81x\t"}, {}},
        {"cells in a spreadsheet's quotes",
         "id\tname\tnote\n7\t\"The \"\"Axe\"\"\"\t\"\"\"\"\"\"\n8\t\"half\t\"\"\n",
         {kHeader, "7\tThe \"Axe\"\t\"\"", "8\t\"half\t\"\""},
         {"2 cells in a spreadsheet's quotes, which are taken off (the first at line 2, column 2)"}},
        {"a text merely in quotes stays", "id\tname\tnote\n7\t\"Axe\"\t\n", {kHeader, "7\t\"Axe\"\t"}, {}},
        {"a quote inside a cell is no spreadsheet's quote",
         "id\tname\tnote\n7\t\"a\"b\"\t\n",
         {kHeader, "7\t\"a\"b\"\t"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportedTable table = ReadImportedTable(c.bytes, kHeader);
        // The refusal is printed on failure, since it tells which line and column the reader
        // objected to.
        EXPECT_FALSE(table.refused) << table.refusal;
        EXPECT_EQ(table.lines, c.lines);
        EXPECT_EQ(table.conversions, c.conversions);
    }
}

TEST(table_import, RefusesAtTheLineAndColumn)
{
    struct Case {
        const char* name;
        // The s suffix keeps zero bytes that a plain literal would end at. The bytes 3D D8 00 DE
        // are the little-endian pair D83D DE00: 0x3D shifted left by 10 gives 0xF400, and adding
        // 0x200 and 0x10000 gives U+1F600. Without the suffix only the first half of the pair
        // would be appended.
        std::string bytes;
        // Held per case because the last one passes an empty header. With no names to draw on, its
        // refusal says "column 2" without a name in brackets.
        std::string header;
        std::string refusal;
    } cases[] = {
        {"a UTF-8 letter beyond Latin-1",
         "id\tname\tnote\n7\tAxe\t\xC5\x81\xC3\xB3"
         "d\xC5\xBA\n",
         kHeader, "Line 2, column 3 (note): the character U+0141 does not fit Latin-1. Nothing was imported."},
        {"a Windows-1252 quote mark", "id\tname\tnote\n7\tIt\x92s\t\n", kHeader,
         "Line 2, column 2 (name): the character U+2019 (byte 0x92 of a Windows-1252 file) does not fit Latin-1. "
         "Nothing was imported."},
        {"UTF-16 beyond the basic plane",
         "\xFF\xFE"s + test_support::utf16_units("id\tname\tnote\n7\t", true) + "\x3D\xD8\x00\xDE"s, kHeader,
         "Line 2, column 2 (name): the character U+01F600 does not fit Latin-1. Nothing was imported."},
        {"a NUL character in UTF-16", "\xFF\xFE"s + test_support::utf16_units("id\tname\tnote\n7\t", true) + "\0\0"s,
         kHeader, "Line 2, column 2 (name): a NUL character, which the table cannot hold. Nothing was imported."},
        {"UTF-16 cut in half", "\xFF\xFE"s + test_support::utf16_units("id\tname\tnote\n7", true) + "\x41", kHeader,
         "Line 2, column 1 (id): the file ends in the middle of a UTF-16 character. Nothing was imported."},
        {"a broken sequence after a mark", "\xEF\xBB\xBFid\tname\tnote\n7\t\xE9t\xE9\t\n", kHeader,
         "Line 2, column 2 (name): the byte 0xE9 is not UTF-8, which the rest of the file is. Nothing was imported."},
        {"a carriage return inside a cell", "id\tname\tnote\n7\tA\rxe\t\n", kHeader,
         "Line 2, column 2 (name): a carriage return inside a cell, which the table cannot hold. Nothing was "
         "imported."},
        {"another column name", "id\tname\tnotes\n7\tAxe\t\n", kHeader,
         "The header line does not match the open table's: column 3 is 'note' in the table and 'notes' in the file. "
         "Nothing was imported."},
        {"a column missing", "id\tname\n7\tAxe\n", kHeader,
         "The header line does not match the open table's: column 3 'note' of the table is missing in the file. "
         "Nothing was imported."},
        {"a column more", "id\tname\tnote\tx\n7\tAxe\t\t\n", kHeader,
         "The header line does not match the open table's: column 4 'x' of the file is not in the table. Nothing "
         "was imported."},
        {"rows without their header", "7\tAxe\t\n", kHeader,
         "The header line does not match the open table's: column 1 is 'id' in the table and '7' in the file. "
         "Nothing was imported."},
        {"an empty file", "", kHeader, "The file holds no table. Nothing was imported."},
        {"no header: the column has only its number", "7\tIt\x92s\n", "",
         "Line 1, column 2: the character U+2019 (byte 0x92 of a Windows-1252 file) does not fit Latin-1. Nothing "
         "was imported."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportedTable table = ReadImportedTable(c.bytes, c.header);
        EXPECT_TRUE(table.refused);
        EXPECT_EQ(table.refusal, c.refusal);
        // A refusal leaves no partial result, even when the header and earlier cells were fine.
        EXPECT_TRUE(table.lines.empty());
    }
}

// Without a header line to match, the first line is a row like the others.
TEST(table_import, TableWithoutHeaderTakesAnyFirstLine)
{
    // The empty header turns the comparison off, so "7" is accepted as a first cell here, although
    // the same kind of row is refused when the header is given.
    const ImportedTable table = ReadImportedTable("7\tAxe\r\n8\tBow\r\n", "");
    EXPECT_FALSE(table.refused);
    EXPECT_EQ(table.lines, (LineList{"7\tAxe", "8\tBow"}));
    EXPECT_EQ(table.conversions, std::vector<std::string>{"CR LF line ends"});
}

}  // namespace
}  // namespace quillory
