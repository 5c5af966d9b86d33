// qxasm's row-error report read from its output, and the cell of the row it
// points at.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "row_error.h"

namespace {

// The message is the line directly before "Reading row error:", so the banner further up must not
// show in it.
TEST(row_error, ReadsTheReportAndTheLineBeforeIt)
{
    const auto error = quillory::FindRowError({"qxasm banner", "Decimal conversion unsuccesful.",
                                               "Reading row error:", "  row: 2", "  field: 2 / 12 (name: grade)"});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->row, 2);
    EXPECT_EQ(error->field, 2);
    // The report says "2 / 12" and the count expected is 13: the number after the slash counts as
    // the last field's index, one less than the count.
    EXPECT_EQ(error->field_count, 13);
    EXPECT_EQ(error->name, "grade");
    EXPECT_EQ(error->message, "Decimal conversion unsuccesful.");
    // A row that is no number voids the whole report, although its field line could be read.
    EXPECT_FALSE(quillory::FindRowError({"Reading row error:", "  row: x", "  field: 1 / 2 (name: a)"}));
    EXPECT_FALSE(quillory::FindRowError({"all fine"}));
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct ColumnCase {
    const char* name;
    std::string row;
    quillory::RowError error;
    int column;
};

class row_error_column : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(row_error_column, PointsAtTheCellThatFailed)
{
    // id, name, stats[3] (columns 2-4), a mesh list of one name each (columns 5-8).
    quillory::TableLayout layout;
    for (const auto& [type, name, first, cells, slots] :
         {std::tuple<const char*, const char*, int, int, int>{"UINT", "id", 0, 1, 0},
          {"ASCF", "name", 1, 1, 0},
          {"INT", "stats", 2, 3, 0},
          {"MTX", "mesh", 5, 4, 1}}) {
        quillory::TableField& placed = layout.fields.emplace_back();
        placed.type = type;
        placed.name = name;
        placed.first_column = first;
        placed.cells = cells;
        placed.soft_m = placed.soft_t = slots;
    }
    // The sum of the cells above, 1 + 1 + 3 + 4. Column 9 is therefore the first one past the
    // layout, where the surplus cell lies.
    layout.cells = 9;
    EXPECT_EQ(quillory::ColumnOfRowError(&layout, GetParam().row, GetParam().error), GetParam().column);
}

// In the last two cases the field equals the count, 4 of 4, so no field is named and the column
// comes from the row's length: ten cells point at 9, the first surplus one, and three cells at 2,
// the last one present.
INSTANTIATE_TEST_SUITE_P(
    Errors, row_error_column,
    ::testing::Values(
        ColumnCase{
            "FirstCellOfAField", "1\ta\t1\t2\t3\t1\tm\t1\tt", {0, 0, 4, "id", "Decimal conversion unsuccesful."}, 0},
        ColumnCase{"TheCellThatIsNoNumber",
                   "1\ta\t1\t2x\t3\t1\tm\t1\tt",
                   {0, 2, 4, "stats", "Decimal conversion unsuccesful."},
                   3},
        ColumnCase{"OutOfRangeShowsTheFirst", "1\ta\t1\t2\t3\t1\tm\t1\tt", {0, 2, 4, "stats", "Value too big."}, 2},
        ColumnCase{"ListFieldsShowTheirFirst",
                   "1\ta\t1\t2\t3\tx\tm\t1\tt",
                   {0, 3, 4, "mesh", "Decimal conversion unsuccesful."},
                   5},
        ColumnCase{"ACellTooMany", "1\ta\t1\t2\t3\t1\tm\t1\tt\tsurplus", {0, 4, 4, "", ""}, 9},
        ColumnCase{"TooFewCells", "1\ta\t1", {0, 4, 4, "", ""}, 2}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
