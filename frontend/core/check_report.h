// A row that qxasm refused, told in words and placed on a cell: which cell
// of the row to select, and the sentence a box shows before a save stops
// ("Row 3, bonus: '12x' is not a number."). qxasm's report says the row and
// the field; the cell and the wording come from the table's layout.
#pragma once

#include <string>
#include <string_view>

#include "row_error.h"
#include "table_layout.h"

namespace quillory {

struct RowErrorReport {
    int column = 0;    // 0-based cell of the row to select
    std::string text;  // one sentence, ending with a full stop
};

// `header` is the table's header line (empty when it has none), `row` the
// refused row's line; `layout` may be nullptr when the export could not be
// read. The row is named by qxasm's row number, as the Table view numbers
// its rows.
RowErrorReport DescribeRowError(const RowError& error, const TableLayout* layout, std::string_view header,
                                std::string_view row);

}  // namespace quillory
