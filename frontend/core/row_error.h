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

// The cell of `row` (0-based) that the row error points at, the row laid out
// by `layout` (nullptr when unknown): within the failing field, the first
// cell refused for the error's reason, else the first refused at all, else
// the field's first; past the last field (the row goes on, or lacks cells),
// the first cell too many or the row's last cell.
int ColumnOfRowError(const TableLayout* layout, std::string_view row, const RowError& error);

}  // namespace quillory
