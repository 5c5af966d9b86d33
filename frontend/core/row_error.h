// qxasm's report of the row it could not read, taken from its standard
// output: the row (0-based, data rows only), the field at which reading
// stopped, and the message of the step that failed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table_layout.h"
#include "ui.h"

namespace quillory {

struct RowError {
    int row = 0;
    int field = 0;  // equals field_count when the row went on after its last field
    int field_count = 0;
    std::string name;     // empty when field == field_count
    std::string message;  // the line before the report, e.g. "Decimal conversion unsuccesful."; may be empty
};

// The row-error report in qxasm's output lines, or nothing when it holds none.
std::optional<RowError> FindRowError(const LineList& output);

// Which of a field's cells (0-based within them) the failure of `message`
// lies in, for a field of a simple type: the first number cell that does not
// read as a number of `type`, or the first text cell too long. 0 when no cell
// shows it (a value out of range, a cell of a disabled field).
int FailingCellOfField(std::string_view type, const std::vector<std::string_view>& cells, std::string_view message);

// The cell of `row` (0-based) that the row error points at, the row laid out
// by `layout` (nullptr when unknown): within the failing field, the cell that
// shows the failure, else the field's first; past the last field (the row
// goes on, or lacks cells), the first cell too many or the row's last cell.
int ColumnOfRowError(const TableLayout* layout, std::string_view row, const RowError& error);

}  // namespace quillory
