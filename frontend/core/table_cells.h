// A row's cells, split and joined: a row is one block of the document, its
// cells divided by tabs. And the block of cells that the clipboard carries:
// rows by line breaks, cells by tabs, a cell that holds a double quote in
// quotes with its own quotes doubled, as spreadsheets copy and paste text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillory {

// The cell of `row` at `column`, or nothing when the row has fewer cells.
std::optional<std::string_view> CellOf(std::string_view row, int column);
// Cells in a row: its tabs plus one.
int CellCount(std::string_view row);
// `row` with the cell at `column` replaced by `text`, padded with empty cells
// when the row has fewer. `text` holds no tab or line break.
std::string WithCell(std::string_view row, int column, std::string_view text);

// A cell quoted as spreadsheets quote one (in quotes, every inner quote
// doubled) without its quotes; anything else as it is.
std::string UnquotedCell(std::string_view field);

// Rows of cells, the table's bytes.
using CellBlock = std::vector<std::vector<std::string>>;

// Clipboard text to cells: rows by CR LF, LF or CR, a final break ending the
// last row rather than adding an empty one; cells by tabs; a cell quoted as
// spreadsheets quote it loses its quotes. Empty text is no rows.
CellBlock ParseCellBlock(std::string_view text);
// Cells to clipboard text, so that ParseCellBlock gives them back: a block of
// several rows ends with a line break, as spreadsheets copy one.
std::string FormatCellBlock(const CellBlock& block);

// The widest row of the block, in cells.
int BlockWidth(const CellBlock& block);

}  // namespace quillory
