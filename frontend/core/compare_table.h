// The compare view's content without a toolkit: the union of two tables'
// rows and columns, each cell with its state taken from qxdiff's difference
// table (so a definition's value rules decide what changed), the order of
// the differences for stepping through them, and the summary line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ui.h"

namespace quillory {

enum class CompareMark {
    Same,           // in both tables, the same (by value, where qxdiff was given the definition)
    Changed,        // in both, changed: old_value holds the open table's text
    AddedRow,       // a record only the other table has
    RemovedRow,     // a record only the open table has
    AddedColumn,    // a column only the other table has
    DroppedColumn,  // a column only the open table has
};

struct CompareCell {
    int row;
    int column;
};

class CompareTable {
public:
    // Builds the view from the open table (OLD), the other table (NEW) and
    // the difference table qxdiff wrote of them, all with their header lines.
    // The rows are NEW's records in NEW's order, then those only OLD has, in
    // OLD's order; the columns OLD's, then those only NEW has. Lines that
    // are not as qxdiff writes them are left out.
    CompareTable(const LineList& old_table, const LineList& new_table, const LineList& differences);

    int rowCount() const { return static_cast<int>(keys_.size()); }
    int columnCount() const { return static_cast<int>(columns_.size()); }
    const std::string& columnName(int column) const { return columns_[static_cast<std::size_t>(column)].name; }
    CompareMark columnMark(int column) const { return columns_[static_cast<std::size_t>(column)].mark; }
    const std::string& rowKey(int row) const { return keys_[static_cast<std::size_t>(row)]; }

    // The cell's text (NEW's, or OLD's where NEW has none), its mark and, for
    // a changed cell, the open table's text.
    const std::string& text(int row, int column) const;
    CompareMark mark(int row, int column) const;
    std::string oldText(int row, int column) const;

    // Every difference in reading order: changed cells, the first cell of an
    // added or removed row, the header of an added or dropped column (row -1).
    const std::vector<CompareCell>& differences() const { return differences_; }
    // The index in differences() of the next one after `from` (a cell in
    // reading order; row -1 for before the first row), wrapping around; or -1
    // when there is none. `forward` false: the previous one.
    int step(CompareCell from, bool forward) const;

    // "3 records changed (5 cells), 1 added, 1 removed; 1 column added, 0 dropped"
    std::string summary() const;

private:
    struct Column {
        std::string name;
        CompareMark mark;
        int old_index;  // -1: not in OLD
        int new_index;  // -1: not in NEW
    };
    struct Row {
        int old_line;  // index into old_cells_, or -1
        int new_line;  // index into new_cells_, or -1
    };

    std::vector<Column> columns_;
    std::vector<std::string> keys_;
    std::vector<Row> rows_;
    std::vector<std::vector<std::string>> old_cells_;
    std::vector<std::vector<std::string>> new_cells_;
    // Changed cells: (row * columns + column) -> old text, sorted by position.
    std::vector<std::pair<std::size_t, std::string>> changed_;
    std::vector<CompareCell> differences_;
    int changed_rows_ = 0;
    int added_rows_ = 0;
    int removed_rows_ = 0;
};

}  // namespace quillory
