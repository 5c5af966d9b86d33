// The Table view's edits of many cells at once, as changes of the document
// that one Edit() applies as one undo step: a block pasted at a cell, a value
// filled into a selection, a fill down from a selection's first row, and
// selected cells emptied. A cell a row lacks is added (with the empty cells
// before it) only when it gets a value; emptied or left empty, it stays absent.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table_cells.h"
#include "table_document.h"

namespace quillory {

// Columns `first` to `last` of one row, both included.
struct ColumnSpan {
    int first = 0;
    int last = 0;
    friend bool operator==(const ColumnSpan&, const ColumnSpan&) = default;
};

// Selected cells: document blocks in increasing order, each named once, with
// its selected column spans (in any order, overlapping or not). A list rather
// than a map: a selected table of a million rows is one array to walk.
using CellSelection = std::vector<std::pair<int, std::vector<ColumnSpan>>>;

// `cells` given in any order, blocks possibly named more than once, as a
// CellSelection: in block order, the spans of a block named twice together.
CellSelection SortedSelection(CellSelection cells);

// Blocks `first` to `last`, both included, each with the same selected
// column spans (in any order, overlapping or not).
struct BlockRun {
    int first = 0;
    int last = 0;
    std::vector<ColumnSpan> spans;
    friend bool operator==(const BlockRun&, const BlockRun&) = default;
};
// Selected cells as runs in increasing block order, none overlapping: a
// selected table, or whole columns of it, is one run however many rows it has.
using RunSelection = std::vector<BlockRun>;

// A CellSelection as runs: blocks one after another with equal spans are one run.
RunSelection SelectionRuns(const CellSelection& selection);

// The change that writes `cells` with its top-left cell at block
// `first_block`, column `column`. Rows that reach past the document's last
// line are added before the text's final break; a header line without a
// break after it gets one. Nothing when `cells` is empty.
std::vector<TableDocument::Change> PasteChanges(const TableDocument& document, int first_block, int column,
                                                const CellBlock& cells);

// As PasteChanges, into the rows of a sorted or filtered view: row r of
// `cells` into blocks[r], the rows beyond the list added after the
// document's last line.
std::vector<TableDocument::Change> PasteIntoBlocks(const TableDocument& document, const std::vector<int>& blocks,
                                                   int column, const CellBlock& cells);

// Every selected cell set to `value`.
std::vector<TableDocument::Change> FillChanges(const TableDocument& document, const CellSelection& selection,
                                               std::string_view value);
// Every selected cell set to the value of the first selected cell above it
// in its column (the selection's first row, for a rectangle).
// `shown_order`: the selection's blocks top to bottom as a sorted view shows
// them; empty: in block order.
std::vector<TableDocument::Change> FillDownChanges(const TableDocument& document, const CellSelection& selection,
                                                   const std::vector<int>& shown_order = {});
// Every selected cell emptied, its tabs kept.
std::vector<TableDocument::Change> ClearChanges(const TableDocument& document, const CellSelection& selection);

// The same three as changes that take the document's own rows as the removed
// ones (EditCounted()), so that filling or emptying a whole table copies none
// of its old text. Rows one after another that change are one change.
std::vector<TableDocument::CountedChange> FillCountedChanges(const TableDocument& document,
                                                             const CellSelection& selection, std::string_view value);
std::vector<TableDocument::CountedChange> FillDownCountedChanges(const TableDocument& document,
                                                                 const CellSelection& selection,
                                                                 const std::vector<int>& shown_order = {});
std::vector<TableDocument::CountedChange> ClearCountedChanges(const TableDocument& document,
                                                              const CellSelection& selection);
// The same three over runs of blocks.
std::vector<TableDocument::CountedChange> FillCountedChanges(const TableDocument& document,
                                                             const RunSelection& selection, std::string_view value);
std::vector<TableDocument::CountedChange> FillDownCountedChanges(const TableDocument& document,
                                                                 const RunSelection& selection,
                                                                 const std::vector<int>& shown_order = {});
std::vector<TableDocument::CountedChange> ClearCountedChanges(const TableDocument& document,
                                                              const RunSelection& selection);

// The selection of one rectangle: blocks `first_block` to `last_block`,
// columns `first_column` to `last_column`.
CellSelection RectangleSelection(int first_block, int last_block, int first_column, int last_column);

}  // namespace quillory
