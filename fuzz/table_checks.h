// Checks on a field table that has passed parser and sanity check: the
// invariants every converter relies on, and that the table's export reads
// back to the same table (up to what the export cannot carry).
#pragma once

#include <string>

#include "run.h"

namespace fuzz {

// Fails (aborts) when a field breaks an invariant of a checked definition:
// a fixed count of 1 to 1024 or an earlier counting field of a counting type,
// limits in range, ENBBY slots naming earlier enabling fields, SKIPIF entries
// stored lowest first and at most 32.
void check_loaded_table(ddf::run& r);

// The table as the export can carry it: one line per setting and field, with
// the values that the export writes differently brought to one form.
std::string describe_table(ddf::run& r);

// Exports the table, parses the text into a cleared table, and fails unless
// parse and sanity check pass and describe_table() is unchanged. Leaves the
// re-read table in place; its messages go wherever messages go now.
void check_export_reads_back(ddf::run& r);

}  // namespace fuzz
