// A view's selected rectangles as runs of document blocks, and the edits
// that take runs: a rectangle in saved order is one run, rectangles over
// one another cut it where their edges lie, and the rows of a sorted or
// filtered view are their blocks in block order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "selection_runs.h"

namespace {

using quillory::BlockRun;
using quillory::RowRange;
using quillory::RunSelection;
using quillory::TableDocument;

TEST(runs_of_rows, CutTheRectanglesWhereTheirEdgesLie)
{
    const struct {
        const char* name;
        std::vector<RowRange> ranges;
        int first_block;
        RunSelection expected;
    } cases[] = {
        {"nothing", {}, 1, {}},
        {"an empty rectangle", {{3, 2, 0, 4}}, 1, {}},
        {"one rectangle below a header", {{0, 999999, 0, 75}}, 1, {{1, 1000000, {{0, 75}}}}},
        {"no header", {{2, 4, 1, 1}}, 0, {{2, 4, {{1, 1}}}}},
        {"two columns, Ctrl+clicked", {{0, 9, 0, 0}, {0, 9, 2, 2}}, 1, {{1, 10, {{0, 0}, {2, 2}}}}},
        {"over one another",
         {{0, 5, 0, 1}, {3, 8, 1, 2}},
         1,
         {{1, 3, {{0, 1}}}, {4, 6, {{0, 1}, {1, 2}}}, {7, 9, {{1, 2}}}}},
        {"one inside another",
         {{0, 9, 0, 3}, {4, 5, 1, 1}},
         0,
         {{0, 3, {{0, 3}}}, {4, 5, {{0, 3}, {1, 1}}}, {6, 9, {{0, 3}}}}},
        {"apart, given last first", {{7, 8, 0, 0}, {0, 1, 0, 0}}, 0, {{0, 1, {{0, 0}}}, {7, 8, {{0, 0}}}}},
        {"touching, with the same columns", {{0, 1, 2, 2}, {2, 3, 2, 2}}, 0, {{0, 3, {{2, 2}}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quillory::RunsOfRows(c.ranges, c.first_block), c.expected) << c.name;
}

TEST(runs_of_shown_rows, GiveTheShownBlocksInBlockOrder)
{
    // Rows as a sorted view shows them: row 0 is block 5, row 1 block 2, and so on.
    const std::vector<int> blocks = {5, 2, 3, 9, 4};
    const struct {
        const char* name;
        std::vector<RowRange> ranges;
        RunSelection expected;
    } cases[] = {
        {"nothing", {}, {}},
        {"every shown row", {{0, 4, 0, 2}}, {{2, 5, {{0, 2}}}, {9, 9, {{0, 2}}}}},
        {"two rows far apart in the document", {{0, 1, 1, 1}}, {{2, 2, {{1, 1}}}, {5, 5, {{1, 1}}}}},
        {"a row in two rectangles", {{0, 0, 0, 0}, {0, 1, 2, 2}}, {{2, 2, {{2, 2}}}, {5, 5, {{0, 0}, {2, 2}}}}},
        {"rows past the shown ones", {{3, 7, 0, 0}}, {{4, 4, {{0, 0}}}, {9, 9, {{0, 0}}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quillory::RunsOfShownRows(c.ranges, blocks), c.expected) << c.name;
}

// Many selected rows are counted into their blocks rather than sorted: the
// same runs, a block selected by two rectangles with both their spans.
TEST(runs_of_shown_rows, ManyRowsGiveTheRunsOfTheirBlocks)
{
    constexpr int kRows = 100'000;
    std::vector<int> blocks;  // shown bottom up: row r is block kRows - r
    for (int row = 0; row < kRows; ++row)
        blocks.push_back(kRows - row);
    const std::vector<RowRange> ranges = {{0, kRows - 1, 0, 0}, {0, kRows / 2 - 1, 2, 2}};
    const RunSelection expected = {{1, kRows / 2, {{0, 0}}}, {kRows / 2 + 1, kRows, {{0, 0}, {2, 2}}}};
    EXPECT_EQ(quillory::RunsOfShownRows(ranges, blocks), expected);
    // Every other row hidden from the runs by a block the view does not show.
    for (int row = 0; row < kRows; row += 2)
        blocks[std::size_t(row)] = -1;
    const RunSelection runs = quillory::RunsOfShownRows(ranges, blocks);
    ASSERT_EQ(runs.size(), std::size_t(kRows / 2));
    EXPECT_EQ(runs.front(), (BlockRun{1, 1, {{0, 0}}}));
    EXPECT_EQ(runs.back(), (BlockRun{kRows - 1, kRows - 1, {{0, 0}, {2, 2}}}));
}

// Runs of different columns over hundreds of thousands of rows are cut into
// parts that are rewritten side by side, a run cut anywhere: the changes
// are those the same selection gives row by row.
TEST(run_selection, LargeRunsOfDifferentColumnsGiveTheChangesOfOneRowByRowPass)
{
    constexpr int kRows = 300'000;
    quillory::LineList lines = {"h\ta\tb"};
    for (int row = 0; row < kRows; ++row)
        lines.push_back(std::to_string(row) + (row % 5 == 0 ? "\t\ty" : "\tx\ty"));
    TableDocument document;
    document.SetLines(lines);
    const RunSelection runs = {{1, 70'000, {{1, 1}}}, {70'001, 150'000, {{2, 2}, {1, 1}}}, {150'001, kRows, {{0, 0}}}};
    quillory::CellSelection rows;
    for (const BlockRun& run : runs)
        for (int block = run.first; block <= run.last; ++block)
            rows.push_back({block, run.spans});

    const auto compare = [](const std::vector<TableDocument::CountedChange>& got,
                            const std::vector<TableDocument::CountedChange>& expected) {
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, expected[i].first) << i;
            EXPECT_EQ(got[i].removed, expected[i].removed) << i;
            EXPECT_EQ(got[i].inserted, expected[i].inserted) << i;
        }
    };
    compare(quillory::ClearCountedChanges(document, runs), quillory::ClearCountedChanges(document, rows));
    compare(quillory::FillCountedChanges(document, runs, "v"), quillory::FillCountedChanges(document, rows, "v"));
    compare(quillory::FillDownCountedChanges(document, runs), quillory::FillDownCountedChanges(document, rows));
    EXPECT_EQ(quillory::SelectionRuns(rows), runs);

    const std::string before = document.Bytes();
    ASSERT_TRUE(document.EditCounted(quillory::ClearCountedChanges(document, runs), TableDocument::Origin::Table));
    EXPECT_EQ(document.Block(1), "0\t\ty");
    EXPECT_EQ(document.Block(70'002), "70001\t\t");
    EXPECT_EQ(document.Block(kRows), "\tx\ty");
    document.Undo();
    EXPECT_EQ(document.Bytes(), before);
}

}  // namespace
