// Reads one row of the text table, cell by cell, into the value stores: the
// field rules decide which fields and columns hold values, every other cell
// must be empty, and texts get tab, CR and LF back from the bytes 187, 171, 172.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cell_rules.h"
#include "text_scanner.h"
#include "value_store.h"

namespace ddf {
struct run;
}  // namespace ddf

namespace qxasm {

using ddf::max_ascf_text;
using ddf::max_unicode_text;

// Where a text cell was found: its row (set by the caller for each row) and
// its field; row -1 until one is found.
struct cell_place {
    std::int32_t row = -1;
    std::int32_t field = -1;
};

// What the text cells showed of the table's encoding, over the whole run.
struct text_findings {
    bool all_utf8 = true;        // every text cell with a byte above 127 is UTF-8
    cell_place first_multibyte;  // the first such cell
    std::string multibyte_text;  // its text (the start of it)
    std::int32_t c1_bytes = 0;   // 0x80 to 0x9F in texts written as UTF-16
    cell_place first_c1;
    std::int32_t quoted_cells = 0;  // quoted as a spreadsheet quotes '"'
    cell_place first_quoted;
};

// Bytes put back in texts, counted over the whole run by the conversion
// that owns them, and what the texts showed of their encoding.
struct back_substitutions {
    std::int32_t tabs = 0;  // 187 restored to tab
    std::int32_t crs = 0;   // 171 restored to carriage return
    std::int32_t nls = 0;   // 172 restored to line feed
    std::int32_t row = 0;   // the row being read, for the findings
    text_findings findings;
};

enum row_status : int {
    row_failed = -1,
    row_end_of_table = 0,
    row_read = 1,
};

// Stores a text cell into s through the byte map and notes what it shows of
// the table's encoding; the fault, without a message, when it is too long
// for limit or holds a NUL (s and subst are then partly written).
ddf::cell_fault store_text_cell(std::string_view text, std::size_t limit, bool wide, std::int32_t field,
                                ddf::string_element& s, back_substitutions& subst);

// The text cell at the start of bytes, up to its tab, CR or LF, stored as
// store_text_cell stores it, in the same pass that finds its end. True with
// len set to the cell's length when that end lies within bytes and the cell
// is stored; false when it does not, or the cell is refused (without a
// message; s and subst may then be partly written).
bool take_text_cell(std::string_view bytes, std::size_t limit, bool wide, std::int32_t field, ddf::string_element& s,
                    back_substitutions& subst, std::size_t& len);

// Cells of every row of the table: each field's SOFT columns times the
// cells of one column (MTX and MAT columns have several).
std::int64_t cells_per_row(ddf::run& r);

// Reads the next row from sc. On row_failed, fail_field is the index of the
// field at which reading stopped (the field count when the row went on after
// its last field or lacked its line end); the step's message, if it has one,
// has been printed. Adds the row's restored bytes to subst. Needs the byte
// map and the value stores.
row_status read_row(ddf::run& r, text_scanner& sc, std::int32_t& fail_field, back_substitutions& subst);

}  // namespace qxasm
