// The cells a view has selected, given as rectangles of its rows and
// columns, turned into runs of document blocks for the edits of many cells:
// a selected table of millions of rows is a few rectangles, and stays a few
// runs rather than an entry per row.
#pragma once

#include <span>
#include <vector>

#include "table_edits.h"

namespace quillory {

// Rows `top` to `bottom` and columns `left` to `right` of a view, all
// included. Rectangles may overlap; an empty one (bottom < top) selects nothing.
struct RowRange {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
};

// The rows of a view in saved order: row r is block r + `first_block`.
RunSelection RunsOfRows(std::span<const RowRange> ranges, int first_block);

// The rows of a sorted or filtered view: row r is block `blocks[r]`. Rows
// past the list select nothing.
RunSelection RunsOfShownRows(std::span<const RowRange> ranges, const std::vector<int>& blocks);

}  // namespace quillory
