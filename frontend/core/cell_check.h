// The live check of one cell of the Table view: whether qxasm will take the
// cell's text for the field the export gives its column. The rules of a cell
// are the definition library's, the ones qxasm's row decoder applies; the
// counts of MTX and MAT values are checked against their slots, a counted
// field's count against its columns, and the names, pairs or values beyond a
// count must be empty, as qxasm reads them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "table_layout.h"

namespace quillory {

// Why the cell at `column` of `row` (a data row's text) would be refused;
// nothing when it would be read, or when the column lies beyond the fields.
// Rules that need other rows' values (a field or a counter that ENBBY may
// leave out of a row) are left to qxasm.
std::optional<std::string> CellRefusal(const TableLayout& layout, std::string_view row, int column);

}  // namespace quillory
