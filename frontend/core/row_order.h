// The Table view's rows in the order the user asked for: sorted by columns,
// filtered, or as saved. Only the view changes: the document keeps its
// blocks in their saved order and every edit goes to the block a row shows.
// RowOrder maps view rows to document blocks and keeps following the same
// rows while the document is edited.
#pragma once

#include <string_view>
#include <vector>

#include "table_document.h"
#include "table_layout.h"

namespace quillory {

// How a column's cells compare: by the type of its field.
enum class CellKind {
    Text,     // ASCF, UNICODE, MTX names, columns without a field: Latin-1 text
    Decimal,  // UINT, INT, UCHAR, CHAR, CNTR, MTX and MAT counts, MAT pairs
    Hex,      // HEX, CHEX: hexadecimal numbers
    Float,    // FLOAT
};

// The kind of `column` by the layout's field; Text without a field.
CellKind KindOfColumn(const TableLayout* layout, int column);

// A cell read as a number of `kind`; nothing for a text kind, an empty cell
// or a cell that is no number.
std::optional<double> CellNumber(CellKind kind, std::string_view cell);

// Latin-1 text order: letters of either case together (as the case fold of
// the find makes them), then byte by byte. Negative, 0 or positive.
int CompareText(std::string_view a, std::string_view b);

struct SortKey {
    int column = 0;
    bool descending = false;
    CellKind kind = CellKind::Text;
};

struct RowFilter;

// The blocks [first_line, document.LineCount()) that `filter` passes (all
// of them without one), in the order of `keys`: the first key first, a tie
// broken by the next, rows still equal in saved order. In either direction
// numbers come before texts that are no number and empty cells come last;
// empty lines (no row to qxasm) are last when sorting and hidden by a filter.
std::vector<int> OrderRows(const TableDocument& document, int first_line, const std::vector<SortKey>& keys,
                           const RowFilter* filter);

// View rows and the blocks they show.
class RowOrder {
public:
    // `blocks`: the blocks shown, top to bottom; the document as it is now.
    RowOrder(std::vector<int> blocks, const TableDocument& document, int first_line);

    int Rows() const { return int(blocks_.size()); }
    int BlockAt(int row) const { return blocks_.at(std::size_t(row)); }
    // The row that shows `block`, or -1 when the view hides it.
    int RowOf(int block) const;
    const std::vector<int>& Blocks() const { return blocks_; }

    // After the document replaced `removed` blocks at `first` by `inserted`:
    // rows keep showing their blocks where they are, removed ones go, and
    // lines that are new (a paste below the last row, an undone delete) are
    // added at the bottom, shown whatever the filter says.
    void BlocksReplaced(const TableDocument& document, int first, int removed, int inserted);

private:
    void Index(int block_count);

    std::vector<int> blocks_;
    std::vector<int> row_of_;  // by block: its row, or -1
    int first_line_ = 0;
    int lines_ = 0;  // the document's LineCount() as last seen
};

}  // namespace quillory
