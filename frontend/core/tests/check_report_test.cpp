// The words and the cell of a row that qxasm refused, as the box before a
// save says them and the editor selects them.
#include <string>

#include <gtest/gtest.h>

#include "check_report.h"

namespace quillory {
namespace {

TEST(check_report, NamesTheRowTheColumnAndTheReason)
{
    // id, name, bonus, values[0], values[1]: five cells a row.
    TableLayout layout;
    auto field = [](const char* type, const char* name, int first, int cells) {
        TableField f;
        f.type = type;
        f.name = name;
        f.first_column = first;
        f.cells = cells;
        return f;
    };
    layout.fields = {field("UINT", "id", 0, 1), field("ASCF", "name", 1, 1), field("INT", "bonus", 2, 1),
                     field("INT", "values", 3, 2)};
    layout.cells = 5;
    const std::string_view header = "id\tname\tbonus\tvalues[0]\tvalues[1]";
    struct Case {
        const char* name;
        RowError error;
        std::string_view row;
        int column;
        std::string text;
    } cases[] = {
        {"a number cell that is no number",
         {3, 2, 4, "bonus", "Decimal conversion unsuccesful."},
         "7\tAxe\t12x\t1\t2",
         2,
         "Row 3, bonus: '12x' is not a number."},
        {"the second cell of a field of two",
         {0, 3, 4, "values", "Decimal conversion unsuccesful."},
         "7\tAxe\t1\t5\t-x",
         4,
         "Row 0, values[1]: '-x' is not a number."},
        {"a row with a cell too many",
         {1, 4, 4, "", ""},
         "7\tAxe\t1\t5\t6\textra",
         5,
         "Row 1 has 6 cells; the header has 5. Not saved."},
        {"a row that ends early",
         {2, 3, 4, "values", "Unexpected token."},
         "7\tAxe\t1",
         3,
         "Row 2 has 3 cells; the header has 5. Not saved."},
        {"a message put in words elsewhere is quoted",
         {5, 2, 4, "bonus", "Value 99999999999 does not fit INT."},
         "7\tAxe\t99999999999\t1\t2",
         2,
         "Row 5, bonus: '99999999999': Value 99999999999 does not fit INT."},
        {"a report without a message", {4, 0, 4, "id", ""}, "\tAxe\t1\t5\t6", 0, "Row 4, id: '' cannot be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RowErrorReport report = DescribeRowError(c.error, &layout, header, c.row);
        EXPECT_EQ(report.column, c.column);
        EXPECT_EQ(report.text, c.text);
    }

    // No header line: the field's name, and the rows' own width.
    layout.header = false;
    EXPECT_EQ(
        DescribeRowError({3, 2, 4, "bonus", "Decimal conversion unsuccesful."}, &layout, "", "7\tAxe\t12x\t1\t2").text,
        "Row 3, bonus: '12x' is not a number.");
    EXPECT_EQ(DescribeRowError({1, 4, 4, "", ""}, &layout, "", "7\tAxe\t1\t5\t6\tx").text,
              "Row 1 has 6 cells; rows of this table have 5. Not saved.");
    // No layout at all: the field qxasm named, no cell quoted.
    EXPECT_EQ(DescribeRowError({3, 2, 4, "bonus", ""}, nullptr, "", "7").text, "Row 3, bonus: qxasm cannot read it.");
}

}  // namespace
}  // namespace quillory
