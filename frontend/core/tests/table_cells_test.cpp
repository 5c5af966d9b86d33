// A row's cells, split and joined, and the clipboard's blocks of cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "table_cells.h"

namespace {

using quillory::CellBlock;

struct CellCase {
    std::string row;
    int column;
    std::optional<std::string> cell;
    std::string with_x;  // the row with "X" written at the column
};

class row_cells : public ::testing::TestWithParam<CellCase> {};

TEST_P(row_cells, SplitAndJoinAtTabs)
{
    const CellCase& c = GetParam();
    const auto cell = quillory::CellOf(c.row, c.column);
    EXPECT_EQ(cell ? std::optional<std::string>(std::string(*cell)) : std::nullopt, c.cell);
    EXPECT_EQ(quillory::WithCell(c.row, c.column, "X"), c.with_x);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, row_cells,
    ::testing::Values(CellCase{"a\tb\tc", 0, "a", "X\tb\tc"}, CellCase{"a\tb\tc", 1, "b", "a\tX\tc"},
                      CellCase{"a\tb\tc", 2, "c", "a\tb\tX"}, CellCase{"a\tb", 4, std::nullopt, "a\tb\t\t\tX"},
                      CellCase{"", 0, "", "X"}, CellCase{"\t", 1, "", "\tX"}, CellCase{"a\t\tc", 1, "", "a\tX\tc"},
                      CellCase{"\xe4\xbb\t\xff", 1, "\xff", "\xe4\xbb\tX"}, CellCase{"a", -1, std::nullopt, "X"}));

TEST(row_cells, CountIsTabsPlusOne)
{
    EXPECT_EQ(quillory::CellCount(""), 1);
    EXPECT_EQ(quillory::CellCount("a"), 1);
    EXPECT_EQ(quillory::CellCount("\t\t"), 3);
    // Long rows are counted in blocks: tabs on either side of a block's
    // edge, and more tabs than a byte holds, in rows of every length near them.
    for (std::size_t size : {15u,  16u,  17u,  31u,  32u,  33u,   63u,   64u,   65u,   127u,  128u,  191u,
                             192u, 193u, 255u, 256u, 257u, 1000u, 2040u, 2041u, 4080u, 4081u, 70001u}) {
        const std::string tabs(size, '\t');
        EXPECT_EQ(quillory::CellCount(tabs), int(size) + 1) << size;
        std::string mixed(size, 'x');
        int expected = 1;
        for (std::size_t at = 0; at < size; at += 7, ++expected)
            mixed[at] = '\t';
        mixed[size - 1] = '\t';
        expected += (size - 1) % 7 != 0;
        EXPECT_EQ(quillory::CellCount(mixed), expected) << size;
    }
}

// Rows are counted a word at a time: tabs at every place of a word and past
// its end, among bytes that differ from a tab in one bit or in the high one.
TEST(row_cells, CountFindsEveryTabAmongNearBytes)
{
    for (const char filler : {'\x89', '\x08', '\x0b', '\x00', '\xff', 'a'})
        for (std::size_t size = 0; size <= 19; ++size)
            for (std::size_t tab = 0; tab <= size; ++tab) {
                std::string row(size, filler);
                if (tab < size)
                    row[tab] = '\t';
                if (size > 10)
                    row[size - 1] = '\t';
                const int tabs = int(std::count(row.begin(), row.end(), '\t'));
                EXPECT_EQ(quillory::CellCount(row), tabs + 1) << int(filler) << " " << size << " " << tab;
            }
    // Long rows: more tabs than one byte of a running sum holds.
    EXPECT_EQ(quillory::CellCount(std::string(5000, '\t')), 5001);
    std::string mixed;
    for (int i = 0; i < 3000; ++i)
        mixed += i % 3 == 0 ? "\t" : "\x89";
    EXPECT_EQ(quillory::CellCount(mixed), 1001);
}

struct BlockCase {
    std::string text;
    CellBlock cells;
};

class cell_block_text : public ::testing::TestWithParam<BlockCase> {};

TEST_P(cell_block_text, ReadsAsSpreadsheetsCopy)
{
    EXPECT_EQ(quillory::ParseCellBlock(GetParam().text), GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(
    Clipboard, cell_block_text,
    ::testing::Values(BlockCase{"", {}}, BlockCase{"x", {{"x"}}}, BlockCase{"\n", {{""}}},
                      BlockCase{"x\ty\r\nz\tw\r\n", {{"x", "y"}, {"z", "w"}}},
                      BlockCase{"a\rb\nc", {{"a"}, {"b"}, {"c"}}}, BlockCase{"a\n\n", {{"a"}, {""}}},
                      BlockCase{"a\t\t", {{"a", "", ""}}},
                      // Quoted as spreadsheets quote a cell holding quotes; anything else stays as it is.
                      BlockCase{"\"say \"\"hi\"\"\"\t\"\"", {{"say \"hi\"", ""}}},
                      BlockCase{"\"a\"b\"\t\"x", {{"\"a\"b\"", "\"x"}}}, BlockCase{"\"", {{"\""}}}));

TEST(cell_block_text, FormattedBlocksComeBackCellForCell)
{
    const CellBlock blocks[] = {
        {{"2", "3"}, {"\xe4", "6"}},
        {{"\"x\"", "a\"b", "\""}},
        {{"", ""}},
        {{"only"}},
    };
    EXPECT_EQ(quillory::FormatCellBlock(blocks[0]), "2\t3\n\xe4\t6\n");
    EXPECT_EQ(quillory::FormatCellBlock(blocks[1]), "\"\"\"x\"\"\"\t\"a\"\"b\"\t\"\"\"\"");
    for (const CellBlock& block : blocks)
        EXPECT_EQ(quillory::ParseCellBlock(quillory::FormatCellBlock(block)), block);
    EXPECT_EQ(quillory::BlockWidth({{"a"}, {"b", "c", "d"}, {}}), 3);
}

}  // namespace
