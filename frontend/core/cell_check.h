// The live check of one cell of the Table view: whether qxasm will take the
// cell's text for the field the export gives its column. The rules of a cell
// are the definition library's, the ones qxasm's row decoder applies; the
// counts of MTX and MAT values are checked against their slots and the names
// or pairs beyond a count must be empty, as qxasm reads them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "table_layout.h"

namespace quillory {

// Why the cell at `column` of `row` (a data row's text) would be refused;
// nothing when it would be read, or when the column lies beyond the fields.
// Rules that need other rows' or fields' values (counted fields, enabling)
// are left to qxasm.
std::optional<std::string> CellRefusal(const TableLayout& layout, std::string_view row, int column);

}  // namespace quillory
