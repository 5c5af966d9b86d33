// qxasm's messages name the step that failed ("Decimal conversion
// unsuccesful."); the ones a user meets most are put in plain words, any
// other is quoted after the cell.
#include "check_report.h"

namespace quillory {

namespace {

// The cell of the field that qxasm stopped at, or for a row that goes on
// after its last field (or ends early) the first cell too many (its last).
int FailingColumn(const RowError& error, const TableLayout* layout, const std::vector<std::string_view>& row)
{
    const int cells = int(row.size());
    if (!layout || error.field < 0 || error.field >= int(layout->fields.size()))
        return layout && cells > layout->cells ? layout->cells : (cells > 0 ? cells - 1 : 0);
    const TableField& field = layout->fields[std::size_t(error.field)];
    std::vector<std::string_view> own;
    for (int cell = field.first_column; cell < field.first_column + field.cells; ++cell)
        own.push_back(cell < cells ? row[std::size_t(cell)] : std::string_view());
    return field.first_column + FailingCellOfField(field.type, own, error.message);
}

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

RowErrorReport DescribeRowError(const RowError& error, const TableLayout* layout,
                                const std::vector<std::string_view>& header, const std::vector<std::string_view>& row)
{
    RowErrorReport report;
    report.column = FailingColumn(error, layout, row);
    const std::string named = "Row " + std::to_string(error.row);
    if (layout && int(row.size()) != layout->cells) {
        report.text = named + " has " + std::to_string(row.size()) + " cells; " +
                      (layout->header ? "the header has " : "rows of this table have ") +
                      std::to_string(layout->cells) + ". Not saved.";
        return report;
    }
    if (!layout) {
        // Which of the row's cells is the field's is not known.
        report.text = named + ", " + error.name + ": " + (error.message.empty() ? "qxasm cannot read it." : error.message);
        return report;
    }
    const std::size_t column = std::size_t(report.column);
    std::string name = column < header.size() ? std::string(header[column]) : error.name;
    if (name.empty())
        name = "column " + std::to_string(column + 1);
    report.text = named + ", " + name + ": " + Reason(error.message, column < row.size() ? row[column] : "");
    return report;
}

}  // namespace quillory
