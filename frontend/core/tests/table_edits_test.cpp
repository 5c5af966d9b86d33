// The Table view's edits of many cells: each case starts from a document,
// makes one edit of the changes and compares the bytes, then undoes it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "table_edits.h"

namespace {

using quillory::CellBlock;
using quillory::CellSelection;
using quillory::TableDocument;

std::string Edited(const quillory::LineList& lines, std::vector<TableDocument::Change> (*make)(const TableDocument&))
{
    TableDocument document;
    document.SetLines(lines);
    const std::string before = document.Bytes();
    document.Edit(make(document), TableDocument::Origin::Table);
    const std::string after = document.Bytes();
    document.Undo();
    EXPECT_EQ(document.Bytes(), before);
    return after;
}

struct PasteCase {
    const char* name;
    quillory::LineList lines;
    int block;
    int column;
    CellBlock cells;
    std::string expected;
};

class paste_changes : public ::testing::TestWithParam<PasteCase> {};

TEST_P(paste_changes, WriteTheBlockFromItsTopLeftCell)
{
    static const PasteCase* current;
    current = &GetParam();
    EXPECT_EQ(Edited(current->lines,
                     [](const TableDocument& document) {
                         return quillory::PasteChanges(document, current->block, current->column, current->cells);
                     }),
              current->expected);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, paste_changes,
    ::testing::Values(PasteCase{"InPlace",
                                {"a\tb\tc", "1\t2\t3", "4\t5\t6", ""},
                                1,
                                1,
                                {{"x", "y"}, {"z", "w"}},
                                "a\tb\tc\n1\tx\ty\n4\tz\tw\n\n"},
                      // Past the last row and column: rows are added before the final break, cells padded.
                      PasteCase{"GrowsRowsAndColumns",
                                {"a\tb\tc", "1\t2\t3", "4\t5\t6", ""},
                                2,
                                2,
                                {{"p", "q"}, {"r"}, {"s"}},
                                "a\tb\tc\n1\t2\t3\n4\t5\tp\tq\n\t\tr\n\t\ts\n"},
                      PasteCase{"NoFinalBreak", {"a", "1"}, 1, 0, {{"x"}, {"y"}}, "a\nx\ny"},
                      // A header with nothing after it, not even a break.
                      PasteCase{"AfterABareHeader", {"a\tb"}, 1, 0, {{"1", "2"}}, "a\tb\n1\t2"},
                      // Empty cells pasted where a row has none add no tabs; over present cells they empty them.
                      PasteCase{
                          "EmptyCellsAddNoTabs", {"h", "1", "2\t3\t4"}, 1, 1, {{"", ""}, {"", ""}}, "h\n1\n2\t\t"},
                      PasteCase{"Nothing", {"h", "1"}, 1, 0, {}, "h\n1"}),
    [](const auto& param) { return std::string(param.param.name); });

struct FillCase {
    const char* name;
    quillory::LineList lines;
    CellSelection selection;
    std::string filled;       // every selected cell "v"
    std::string filled_down;  // from each column's first selected cell
    std::string cleared;
};

class selection_changes : public ::testing::TestWithParam<FillCase> {};

TEST_P(selection_changes, FillFillDownAndClear)
{
    static const FillCase* current;
    current = &GetParam();
    EXPECT_EQ(
        Edited(current->lines,
               [](const TableDocument& document) { return quillory::FillChanges(document, current->selection, "v"); }),
        current->filled);
    EXPECT_EQ(
        Edited(current->lines,
               [](const TableDocument& document) { return quillory::FillDownChanges(document, current->selection); }),
        current->filled_down);
    EXPECT_EQ(
        Edited(current->lines,
               [](const TableDocument& document) { return quillory::ClearChanges(document, current->selection); }),
        current->cleared);
    // The clear as counted changes: the same text, undone to the same table.
    TableDocument document;
    document.SetLines(current->lines);
    const std::string before = document.Bytes();
    document.EditCounted(quillory::ClearCountedChanges(document, current->selection), TableDocument::Origin::Table);
    EXPECT_EQ(document.Bytes(), current->cleared);
    document.Undo();
    EXPECT_EQ(document.Bytes(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, selection_changes,
    ::testing::Values(FillCase{"Rectangle",
                               {"a\tb\tc", "1\t2\t3", "4\t5\t6", "7\t8\t9"},
                               quillory::RectangleSelection(1, 3, 1, 2),
                               "a\tb\tc\n1\tv\tv\n4\tv\tv\n7\tv\tv",
                               "a\tb\tc\n1\t2\t3\n4\t2\t3\n7\t2\t3",
                               "a\tb\tc\n1\t\t\n4\t\t\n7\t\t"},
                      // A short row gets the cells it lacks only when they get a value.
                      FillCase{"ShortRow",
                               {"h", "1\t2\t3", "4"},
                               quillory::RectangleSelection(1, 2, 1, 2),
                               "h\n1\tv\tv\n4\tv\tv",
                               "h\n1\t2\t3\n4\t2\t3",
                               "h\n1\t\t\n4"},
                      FillCase{"EmptyFirstCellFillsDownNothingNew",
                               {"h", "1\t", "2", "3\t9"},
                               quillory::RectangleSelection(1, 3, 1, 1),
                               "h\n1\tv\n2\tv\n3\tv",
                               "h\n1\t\n2\n3\t",
                               "h\n1\t\n2\n3\t"},
                      // Cells picked one by one: each column's first pick is its value.
                      FillCase{"Scattered",
                               {"h", "1\t2\t3", "4\t5\t6", "7\t8\t9"},
                               CellSelection{{1, {{0, 0}}}, {2, {{2, 2}, {0, 0}}}, {3, {{2, 2}}}},
                               "h\nv\t2\t3\nv\t5\tv\n7\t8\tv",
                               "h\n1\t2\t3\n1\t5\t6\n7\t8\t6",
                               "h\n\t2\t3\n\t5\t\n7\t8\t"},
                      // Spans out of order, overlapping, touching and repeated act as their union.
                      FillCase{"OverlappingSpans",
                               {"h", "1\t2\t3\t4", "5\t6"},
                               CellSelection{{1, {{2, 5}, {0, 0}, {1, 2}}}, {2, {{1, 1}, {1, 1}}}},
                               "h\nv\tv\tv\tv\tv\tv\n5\tv",
                               "h\n1\t2\t3\t4\n5\t2",
                               "h\n\t\t\t\n5\t"},
                      // A cell kept between selected ones, the last span running past the row's end.
                      FillCase{"KeptCellThenTail",
                               {"h", "a\tb\tc\td"},
                               CellSelection{{1, {{3, 6}, {1, 1}}}},
                               "h\na\tv\tc\tv\tv\tv\tv",
                               "h\na\tb\tc\td",
                               "h\na\t\tc\t"},
                      FillCase{"Latin1Bytes",
                               {"h", "\xe4\t\xbb", "x\ty"},
                               quillory::RectangleSelection(1, 2, 0, 1),
                               "h\nv\tv\nv\tv",
                               "h\n\xe4\t\xbb\n\xe4\t\xbb",
                               "h\n\t\n\t"},
                      // An empty line is a row; the block that ends the text and blocks past it are not.
                      FillCase{"PastTheEnd",
                               {"h", "1", ""},
                               quillory::RectangleSelection(2, 5, 0, 0),
                               "h\n1\nv\n",
                               "h\n1\n\n",
                               "h\n1\n\n"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace

namespace {

// A sorted or filtered view pastes into its rows as shown and fills down from its top row as shown.
TEST(paste_into_blocks, WritesTheRowsAsShownAndAddsTheRestAtTheEnd)
{
    const quillory::LineList lines = {"h\tx", "1\ta", "2\tb", "3\tc"};
    struct Case {
        std::vector<int> blocks;
        CellBlock cells;
        std::string expected;
    };
    const Case cases[] = {
        {{3, 1}, {{"P"}, {"Q"}}, "h\tx\n1\tQ\n2\tb\n3\tP"},
        // The last line is a target and the paste goes on past it.
        {{3}, {{"P"}, {"Q"}}, "h\tx\n1\ta\n2\tb\n3\tP\n\tQ"},
        {{}, {{"P"}}, "h\tx\n1\ta\n2\tb\n3\tc\n\tP"},
    };
    for (const Case& c : cases) {
        TableDocument document;
        document.SetLines(lines);
        const std::string before = document.Bytes();
        ASSERT_TRUE(
            document.Edit(quillory::PasteIntoBlocks(document, c.blocks, 1, c.cells), TableDocument::Origin::Table));
        EXPECT_EQ(document.Bytes(), c.expected);
        document.Undo();
        EXPECT_EQ(document.Bytes(), before);
    }
}

// Rows one after another are one change; a row the edit leaves alone ends a run.
TEST(counted_changes, ARunOfRowsIsOneChange)
{
    TableDocument document;
    document.SetLines({"h\tx", "1\tthe long text of a row", "2\t", "3\tc", "4\td"});
    const auto changes = quillory::ClearCountedChanges(document, quillory::RectangleSelection(1, 4, 1, 1));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].first, 1);
    EXPECT_EQ(changes[0].removed, 1);
    EXPECT_EQ(quillory::BlockTexts(changes[0].inserted), (std::vector<std::string>{"1\t"}));
    EXPECT_EQ(changes[1].first, 3);
    EXPECT_EQ(changes[1].removed, 2);
    EXPECT_EQ(quillory::BlockTexts(changes[1].inserted), (std::vector<std::string>{"3\t", "4\t"}));
    const auto filled = quillory::FillCountedChanges(document, quillory::RectangleSelection(1, 4, 1, 1), "v");
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0].removed, 4);
    ASSERT_TRUE(document.EditCounted(filled, TableDocument::Origin::Table));
    EXPECT_EQ(document.Bytes(), "h\tx\n1\tv\n2\tv\n3\tv\n4\tv");
    // Fill down in a sorted view's order: its top row as shown gives the value.
    document.Undo();
    ASSERT_TRUE(document.EditCounted(
        quillory::FillDownCountedChanges(document, quillory::RectangleSelection(1, 4, 1, 1), {4, 1, 2, 3}),
        TableDocument::Origin::Table));
    EXPECT_EQ(document.Bytes(), "h\tx\n1\td\n2\td\n3\td\n4\td");
}

bool Near(int row, std::initializer_list<int> edges)
{
    for (int edge : edges)
        if (row >= edge - 1 && row <= edge + 1)
            return true;
    return false;
}

// A selection of hundreds of thousands of rows is rewritten in parts side by
// side; the changes must be those of one pass: a run of rewritten rows is one
// change even where it crosses from one part into the next, and a row left as
// it was ends a run wherever it lies, at a part's first or last row too.
TEST(counted_changes, ALargeSelectionGivesTheRunsOfOnePass)
{
    constexpr int kRows = 300'000;
    const struct {
        const char* name;
        bool (*unchanged)(int row);
    } cases[] = {
        {"every row changes", [](int) { return false; }},
        {"every seventh row is empty already", [](int row) { return row % 7 == 0; }},
        {"the rows about each place a table may be cut",
         [](int row) {
             return row == 0 || row == kRows - 1 ||
                    Near(row, {kRows / 4, kRows / 3, kRows / 2, 2 * kRows / 3, 3 * kRows / 4});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quillory::LineList lines;
        std::string cleared;
        for (int row = 0; row < kRows; ++row) {
            const std::string id = std::to_string(row);
            lines.push_back(id + (c.unchanged(row) ? "\t\ty" : "\tx\ty"));
            cleared += id + "\t\ty" + (row + 1 < kRows ? "\n" : "");
        }
        TableDocument document;
        document.SetLines(lines);
        const std::string before = document.Bytes();

        // The runs a row-by-row pass gives.
        std::vector<std::pair<int, int>> expected;  // first row, rows
        for (int row = 0; row < kRows; ++row) {
            if (c.unchanged(row))
                continue;
            if (!expected.empty() && expected.back().first + expected.back().second == row)
                ++expected.back().second;
            else
                expected.emplace_back(row, 1);
        }
        const auto changes = quillory::ClearCountedChanges(document, quillory::RectangleSelection(0, kRows - 1, 1, 1));
        ASSERT_EQ(changes.size(), expected.size());
        for (std::size_t i = 0; i < changes.size(); ++i) {
            EXPECT_EQ(changes[i].first, expected[i].first) << i;
            EXPECT_EQ(changes[i].removed, expected[i].second) << i;
            EXPECT_EQ(changes[i].inserted.size(), std::size_t(expected[i].second)) << i;
        }
        ASSERT_TRUE(document.EditCounted(changes, TableDocument::Origin::Table));
        EXPECT_EQ(document.Bytes(), cleared);
        document.Undo();
        EXPECT_EQ(document.Bytes(), before);
    }
}

// Emptying writes a row's cells after its last kept one as tabs alone; it
// must give the rows that filling with an empty value gives, for rows of any
// length and spans inside, across and past their cells.
TEST(counted_changes, EmptyingGivesTheRowsOfAnEmptyFill)
{
    TableDocument document;
    document.SetLines({"", "a", "a\tb", "a\tb\tc", "a\t\tc\td", "\t\t", "a\tb\tc\td\te"});
    const int lines = document.LineCount();
    const std::vector<std::vector<quillory::ColumnSpan>> selections = {
        {{0, 0}}, {{1, 1}}, {{0, 9}}, {{1, 9}}, {{2, 3}}, {{5, 9}}, {{0, 1}, {3, 4}}, {{1, 1}, {3, 9}}, {{4, 2}}};
    for (const auto& spans : selections) {
        quillory::CellSelection selection;
        for (int block = 0; block < lines; ++block)
            selection.push_back({block, spans});
        const auto emptied = quillory::ClearCountedChanges(document, selection);
        const auto filled = quillory::FillCountedChanges(document, selection, "");
        ASSERT_EQ(emptied.size(), filled.size()) << spans.front().first << ".." << spans.front().last;
        for (std::size_t i = 0; i < emptied.size(); ++i) {
            EXPECT_EQ(emptied[i].first, filled[i].first);
            EXPECT_EQ(emptied[i].removed, filled[i].removed);
            EXPECT_EQ(quillory::BlockTexts(emptied[i].inserted), quillory::BlockTexts(filled[i].inserted))
                << spans.front().first << ".." << spans.front().last;
        }
    }
}

// New rows are packed, and a row equal to the one made before it shares its
// text: the emptied rows of a table are one text, however many they are.
TEST(counted_changes, EqualNewRowsShareOneText)
{
    TableDocument document;
    document.SetLines({"h\tk\tv", "1\ta\tx", "2\tb\ty", "3\tc", "4\td\tz", "5\te\tw"});
    const auto changes = quillory::ClearCountedChanges(document, quillory::RectangleSelection(1, 5, 0, 2));
    ASSERT_EQ(changes.size(), 1u);
    const quillory::BlockList& rows = changes[0].inserted;
    ASSERT_EQ(quillory::BlockTexts(rows), (std::vector<std::string>{"\t\t", "\t\t", "\t", "\t\t", "\t\t"}));
    EXPECT_TRUE(rows[1].SharesText(rows[0]));
    EXPECT_FALSE(rows[2].SharesText(rows[1]));
    EXPECT_TRUE(rows[4].SharesText(rows[3]));
    ASSERT_TRUE(document.EditCounted(changes, TableDocument::Origin::Table));
    EXPECT_EQ(document.Block(1).data(), document.Block(2).data());
    EXPECT_EQ(document.Bytes(), "h\tk\tv\n\t\t\n\t\t\n\t\n\t\t\n\t\t");
    // One of them typed over alone leaves the others as they were.
    document.ReplaceBlock(2, "2\tB", TableDocument::Origin::Table);
    EXPECT_EQ(document.Bytes(), "h\tk\tv\n\t\t\n2\tB\n\t\n\t\t\n\t\t");
    document.Undo();
    document.Undo();
    EXPECT_EQ(document.Bytes(), "h\tk\tv\n1\ta\tx\n2\tb\ty\n3\tc\n4\td\tz\n5\te\tw");
}

// Ranges selected in any order, over one another: each block once, in order,
// with every span it was given.
TEST(sorted_selection, PutsBlocksInOrderAndJoinsTheirSpans)
{
    using quillory::ColumnSpan;
    struct Case {
        CellSelection given;
        CellSelection expected;
    };
    const Case cases[] = {
        {{}, {}},
        {{{1, {{0, 2}}}, {2, {{0, 2}}}}, {{1, {{0, 2}}}, {2, {{0, 2}}}}},
        {{{3, {{1, 1}}}, {1, {{0, 0}}}, {3, {{0, 4}}}, {2, {{2, 2}}}, {1, {{5, 5}}}},
         {{1, {{0, 0}, {5, 5}}}, {2, {{2, 2}}}, {3, {{1, 1}, {0, 4}}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quillory::SortedSelection(c.given), c.expected);
    // Cleared through such a selection, a block named twice is rewritten once, with both spans.
    TableDocument document;
    document.SetLines({"h", "a\tb\tc", "d\te\tf"});
    ASSERT_TRUE(
        document.EditCounted(quillory::ClearCountedChanges(
                                 document, quillory::SortedSelection({{2, {{2, 2}}}, {1, {{0, 0}}}, {2, {{0, 0}}}})),
                             TableDocument::Origin::Table));
    EXPECT_EQ(document.Bytes(), "h\n\tb\tc\n\te\t");
}

TEST(fill_down_changes, TakesTheTopRowAsShown)
{
    TableDocument document;
    document.SetLines({"h", "a", "b", "c"});
    const CellSelection selection = quillory::RectangleSelection(1, 3, 0, 0);
    document.Edit(quillory::FillDownChanges(document, selection, {3, 1, 2}), TableDocument::Origin::Table);
    EXPECT_EQ(document.Bytes(), "h\nc\nc\nc");
}

}  // namespace
