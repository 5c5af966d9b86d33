// qxasm's messages name the step that failed ("Decimal conversion
// unsuccesful."); the ones a user meets most are put in plain words, any
// other is quoted after the cell.
#include "check_report.h"

#include <algorithm>

#include "table_cells.h"

namespace quillory {

namespace {

std::string Reason(const std::string& message, std::string_view cell)
{
    const std::string quoted = "'" + std::string(cell) + "'";
    if (message == "Decimal conversion unsuccesful.")
        return quoted + " is not a number.";
    if (message == "String's size too big.")
        return quoted + " is too long.";
    if (message == "Text cell holds a NUL byte.")
        return quoted + " holds a NUL byte.";
    if (message.empty())
        return quoted + " cannot be read.";
    return quoted + ": " + message;
}

}  // namespace

RowErrorReport DescribeRowError(const RowError& error, const TableLayout* layout, std::string_view header,
                                std::string_view row)
{
    RowErrorReport report;
    report.column = std::max(0, ColumnOfRowError(layout, row, error));
    const std::string named = "Row " + std::to_string(error.row);
    const int cells = CellCount(row);
    if (layout && cells != layout->cells) {
        report.text = named + " has " + std::to_string(cells) + " cells; " +
                      (layout->header ? "the header has " : "rows of this table have ") +
                      std::to_string(layout->cells) + ". Not saved.";
        return report;
    }
    if (!layout) {
        // Which of the row's cells is the field's is not known.
        report.text =
            named + ", " + error.name + ": " + (error.message.empty() ? "qxasm cannot read it." : error.message);
        return report;
    }
    std::string name(header.empty() ? error.name : CellOf(header, report.column).value_or(error.name));
    if (name.empty())
        name = "column " + std::to_string(report.column + 1);
    report.text = named + ", " + name + ": " + Reason(error.message, CellOf(row, report.column).value_or(""));
    return report;
}

}  // namespace quillory
