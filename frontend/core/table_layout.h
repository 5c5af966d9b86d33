// What the exported definition that an open keeps says about the table's
// columns: whether the first line is a header, and which field each cell of a
// row belongs to, in the layout qxasm reads (fields in definition order, each
// with all its columns, MTX and MAT columns with their count cells).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillory {

struct TableField {
    std::string type;  // the type keyword, "UINT" ... "CNTR"
    std::string name;
    int first_column = 0;     // 0-based cell index of the field's first cell in a row
    int cells = 1;            // cells the field takes in every row
    int soft_m = 0;           // MTX mesh slots, MAT pair slots of each value
    int soft_t = 0;           // MTX texture slots of each value
    std::string counted_by;   // the counting field's name; empty for a fixed count
    int values = 1;           // values the field's cells hold (its SOFT when counted)
    bool enabled_by = false;  // the field has ENBBY lists: it may be absent from a row
};

struct TableLayout {
    bool header = true;  // HEADER is on: the first line is column names
    std::vector<TableField> fields;
    int cells = 0;  // cells in every row
    // Why qxasm cannot read the table back as qxdisasm wrote it with this
    // export (ORD that moves or hides a field, SKIPIF that empties cells
    // holding other values than 0, another separator, count columns left
    // out); nothing when it can. Such a table is for reading only, and the
    // layout's columns need not be the table's.
    std::optional<std::string> read_back_refusal;

    // The field whose cells include `cell`, or nullptr beyond the last field.
    const TableField* FieldAtCell(int cell) const;
    // The field called `name`, or nullptr.
    const TableField* FieldNamed(std::string_view name) const;
};

// Reads the text that qxdisasm's export writes; nothing when it holds no
// field list (not an export).
std::optional<TableLayout> ParseTableLayout(std::string_view text);

// The layout of the export file at `path`; nothing when it cannot be read or
// is not an export.
std::optional<TableLayout> ReadTableLayout(const std::string& path);

}  // namespace quillory
