// Settles every field's column counts and creates its value store before the
// assembler reads its first row: the text cannot teach qxasm how many columns
// a variable-size field has, so the definition must say it.
#pragma once

namespace ddf {
struct run;
}  // namespace ddf

namespace qxasm {

// For each field in definition order: SOFT from the fixed count when unset,
// the checks for limits that must be given, then the value store. Returns 0,
// or -1 after the failing field's message; later fields get no store. The
// table has passed the sanity check (RECCNT, element counts).
int post_parse_init(ddf::run& r);

// Puts back the zeros of every element a row can have written (the first
// SOFT of each store: numbers, counts, text lengths and first bytes), so a
// trial read of a line leaves nothing for the rows after it to see.
void reset_values(ddf::run& r);

}  // namespace qxasm
