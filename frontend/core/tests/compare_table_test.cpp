// The compare view's content from two tables and their difference table:
// the union of rows and columns, each cell's mark and text, the order in
// which F8 and Shift+F8 step, and the summary line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare_table.h"

namespace {

using quillory::CompareCell;
using quillory::CompareMark;
using quillory::CompareTable;
using quillory::LineList;

// Rows are matched by id, not by place: record 2 changes its name, 3 is only in OLD, 4 only in
// NEW, and 1 moves to the end with v going from 5 to 05.
const LineList kOld = {"id\tname\tv\tgone", "1\ta\t5\tx", "2\tb\t6\tx", "3\tc\t7\tx"};
const LineList kNew = {"id\tname\tv\tw", "2\tB\t6\t0", "4\td\t8\t0", "1\ta\t05\t0"};
// As qxdiff writes it (with -d, so 5 and 05 are one value).
const LineList kDifferences = {
    "key\tcolumn\told\tnew", "(column)\tgone\tgone\t", "(column)\tw\t\tw", "2\tname\tb\tB",
    "4\t(added)\t\t",        "4\tname\t\td",           "4\tv\t\t8",        "3\t(removed)\t\t"};

TEST(compare_table, union_of_rows_and_columns)
{
    const CompareTable t(kOld, kNew, kDifferences);
    ASSERT_EQ(t.columnCount(), 5);
    // OLD's columns come first in their order, and the one only NEW has follows.
    const std::vector<std::pair<std::string, CompareMark>> columns = {{"id", CompareMark::Same},
                                                                      {"name", CompareMark::Same},
                                                                      {"v", CompareMark::Same},
                                                                      {"gone", CompareMark::DroppedColumn},
                                                                      {"w", CompareMark::AddedColumn}};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(t.columnName(c), columns[static_cast<std::size_t>(c)].first);
        EXPECT_EQ(t.columnMark(c), columns[static_cast<std::size_t>(c)].second);
    }
    ASSERT_EQ(t.rowCount(), 4);
    EXPECT_EQ(t.rowKey(0), "2");  // NEW's order, then what only OLD has
    EXPECT_EQ(t.rowKey(1), "4");
    EXPECT_EQ(t.rowKey(2), "1");
    EXPECT_EQ(t.rowKey(3), "3");

    struct cell_case {
        int row;
        int column;
        std::string text;
        CompareMark mark;
        std::string old_text;
    };
    // A removed row's mark outranks a column's: record 3 under w is RemovedRow, with empty text as
    // neither table has that cell. Record 2 under gone still shows OLD's "x". Among these cells
    // only the changed one has an old text.
    const cell_case cells[] = {
        {0, 1, "B", CompareMark::Changed, "b"},      {0, 2, "6", CompareMark::Same, ""},
        {2, 2, "05", CompareMark::Same, ""},  // equal by value: not in the differences
        {0, 3, "x", CompareMark::DroppedColumn, ""}, {0, 4, "0", CompareMark::AddedColumn, ""},
        {1, 1, "d", CompareMark::AddedRow, ""},      {3, 1, "c", CompareMark::RemovedRow, ""},
        {3, 4, "", CompareMark::RemovedRow, ""},
    };
    for (const cell_case& c : cells) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        EXPECT_EQ(t.text(c.row, c.column), c.text);
        EXPECT_EQ(t.mark(c.row, c.column), c.mark);
        EXPECT_EQ(t.oldText(c.row, c.column), c.old_text);
    }
    // Columns are counted apart from records, and record 4's name and v lines do not count as
    // changed cells.
    EXPECT_EQ(t.summary(), "1 record changed (1 cell), 1 added, 1 removed; 1 column added, 1 dropped");
}

TEST(compare_table, stepping_through_the_differences)
{
    const CompareTable t(kOld, kNew, kDifferences);
    // Row -1 is the header line. The seven difference lines give five stops, because added record
    // 4 is one stop at column 0 in place of its three lines.
    const std::vector<std::pair<int, int>> order = {{-1, 3}, {-1, 4}, {0, 1}, {1, 0}, {3, 0}};
    ASSERT_EQ(t.differences().size(), order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        EXPECT_EQ(t.differences()[k].row, order[k].first);
        EXPECT_EQ(t.differences()[k].column, order[k].second);
    }
    struct step_case {
        CompareCell from;
        bool forward;
        // An index into differences(), not a row.
        int expected;
    };
    // Row -2 lies before the header, so a step forward from it reaches stop 0. Cell (2, 2) is no
    // stop itself: forward gives {3, 0}, index 4, and back gives {1, 0}, index 3.
    const step_case steps[] = {
        {{-2, 0}, true, 0}, {{-1, 3}, true, 1},  {{0, 1}, true, 3}, {{3, 0}, true, 0},   // wraps to the first
        {{0, 1}, false, 1}, {{-1, 3}, false, 4}, {{2, 2}, true, 4}, {{2, 2}, false, 3},  // from a cell in between
    };
    for (const step_case& s : steps) {
        SCOPED_TRACE(std::to_string(s.from.row) + "," + std::to_string(s.from.column));
        EXPECT_EQ(t.step(s.from, s.forward), s.expected);
    }
}

TEST(compare_table, equal_tables)
{
    // The header line alone stands for no differences.
    const CompareTable t(kOld, kOld, {"key\tcolumn\told\tnew"});
    EXPECT_TRUE(t.differences().empty());
    // With nothing to step to there is no wrap, and the index is -1.
    EXPECT_EQ(t.step({-2, 0}, true), -1);
    EXPECT_EQ(t.summary(), "The tables are equal.");
    EXPECT_EQ(t.mark(1, 1), CompareMark::Same);
}

}  // namespace
