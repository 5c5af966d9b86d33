// The rules that make a field's presence, length and shown values depend on
// values read earlier in the same record: ENBBY lists, counting fields and
// SKIPIF entries, evaluated against the value stores. Shared by both converters.
#pragma once

#include <cstdint>

#include "field_table.h"

namespace ddf {

struct run;

// Compares element j of f's store with a reference: for numbers the reference
// points to a 32-bit cell written for f's type (8-bit types use its low byte),
// for UNICODE and ASCF to a NUL-terminated text. Returns +1 when the reference
// is above the element, -1 when below, 0 when equal (also when either float is
// NaN). Never called for MTX or MAT.
int compare_element(const field_def& f, std::int32_t j, const void* reference);

// Copies element j at the field's own width into dest: 4 bytes, or 1 byte into
// the lowest byte of a cell the caller cleared, or the text with its NUL for
// strings. Does nothing for MTX and MAT.
void fetch_element(const field_def& f, std::int32_t j, void* dest);

// True when none of f's ENBBY lists (at least one) is met by the stores.
bool enbby_unmet(run& r, const field_def& f);

// True when f has ENBBY lists and none of them is met by the stores. Inline:
// most fields have none, and the readers ask for every field of every record.
inline bool field_disabled(run& r, const field_def& f)
{
    return f.enbby_count != 0 && enbby_unmet(r, f);
}

// True when a SKIPIF entry covers element j and its value.
bool element_skipped(const field_def& f, std::int32_t j);

// The fixed count, or element 0 of the counting field taken as a 32-bit count.
std::int32_t element_count(run& r, const field_def& f);

// As element_count; for a counted field a count above 1024 taken unsigned
// prints "Counting field '%s' referenced by '%s' is inappropriate (%d).\n" and
// gives -1. Raising maxima is left to the caller (the disassembler's sizing pass).
std::int32_t element_count_checked(run& r, const field_def& f);

}  // namespace ddf
