// The conversion-pass readers: decode one record's fields into the value
// stores (numbers, compact integers, UNICODE and ASCF strings with their
// truncation, MTX and MAT values) and raise the run's string and list maxima
// in the stats they are handed.
// The sizing pass has already checked that every record fits its bytes.
#pragma once

#include <cstdint>
#include <cstring>

#include "char_stats.h"
#include "dat_input.h"
#include "record_plan.h"
#include "text_decoders.h"
#include "value_store.h"

namespace ddf {
struct run;
}  // namespace ddf

namespace disasm {

// One block member's bytes into its store; the common sizes without a call.
inline void store_fixed(void* store, const std::uint8_t* src, std::uint32_t bytes)
{
    if (bytes == 4)
        std::memcpy(store, src, 4);
    else if (bytes == 1)
        *static_cast<std::uint8_t*>(store) = *src;
    else
        std::memcpy(store, src, bytes);
}

// One UNICODE string into s: truncation line above 2046 bytes, NUL-ended text.
// Returns false when the length or the data are missing (s is then empty).
bool read_unicode(ddf::run& r, dat_cursor& in, ddf::string_element& s, char_stats& stats);

// One ASCF string into s (8-bit or, with the flag, UTF-16), truncated to
// 65536 characters with a line, of which the buffer holds the first 65535.
bool read_ascf(ddf::run& r, dat_cursor& in, ddf::string_element& s, char_stats& stats);

// Reads the n elements of f, of the given kind (n at most its store's
// capacity), into its store.
void read_field(ddf::run& r, dat_cursor& in, const ddf::field_def& f, element_kind kind, std::int32_t n,
                char_stats& stats);

bool read_mtx(ddf::run& r, dat_cursor& in, ddf::mtx_element& m, char_stats& stats);
bool read_mat(dat_cursor& in, ddf::mat_element& m, char_stats& stats);

// Reads one record into the stores, walking the plan (both set up by
// setup_value_stores). counts[i] receives the element count field i had in
// this record, or -1 when it was disabled.
void read_record(ddf::run& r, dat_cursor& in, const record_plan& plan, std::int32_t* counts, char_stats& stats);

}  // namespace disasm
