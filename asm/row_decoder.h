// Reads one row of the text table, cell by cell, into the value stores: the
// field rules decide which fields and columns hold values, every other cell
// must be empty, and texts get tab, CR and LF back from the bytes 187, 171, 172.
#pragma once

#include <cstdint>

#include "cell_rules.h"
#include "text_scanner.h"

namespace qxasm {

using ddf::max_ascf_text;
using ddf::max_unicode_text;

// Bytes put back in texts, counted over the whole run by the conversion
// that owns them.
struct back_substitutions {
    std::int32_t tabs = 0;  // 187 restored to tab
    std::int32_t crs = 0;   // 171 restored to carriage return
    std::int32_t nls = 0;   // 172 restored to line feed
};

enum row_status : int {
    row_failed = -1,
    row_end_of_table = 0,
    row_read = 1,
};

// Reads the next row from sc. On row_failed, fail_field is the index of the
// field at which reading stopped (the field count when the row went on after
// its last field or lacked its line end); the step's message, if it has one,
// has been printed. Adds the row's restored bytes to subst. Needs the byte
// map and the value stores.
row_status read_row(text_scanner& sc, std::int32_t& fail_field, back_substitutions& subst);

}  // namespace qxasm
