// "Import table...": a table that a spreadsheet or a text editor saved, read
// into the table's own text (Latin-1 bytes, rows by line feeds, cells by
// tabs). What those programs write differently is recognised and listed, so
// that the window can ask before converting: UTF-8 with or without a byte
// order mark, UTF-16 either way round, Windows-1252, CR LF line ends, cells
// in a spreadsheet's quotes. A character the table cannot hold, or a header
// line other than the open table's, refuses the whole file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui.h"

namespace quillory {

struct ImportedTable {
    bool refused = false;
    // Refused: one or two sentences naming the line, the column and the
    // reason, ending with "Nothing was imported."
    std::string refusal;
    // The table's lines as the editor takes them.
    LineList lines;
    // What was converted, one phrase each ("UTF-8 text with a byte order
    // mark", "CR LF line ends", ...); empty when the file was in the table's
    // own form already.
    std::vector<std::string> conversions;
};

// Reads the bytes of a file to import. `header` is the open table's header
// line, which the file's first line must match cell for cell; empty when the
// table has none (the first line is then a row like any other).
ImportedTable ReadImportedTable(std::string_view bytes, std::string_view header);

}  // namespace quillory
