// Writes one DAT record from the value stores the row decoder has just
// filled, and the trailer after the last record, with the writer's choices:
// shortest compact integers, 8-bit ASCF texts, UNICODE texts without a NUL.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dat_output.h"

namespace qxasm {

inline constexpr std::uint32_t max_compact = 2097151;  // largest value of a compact integer (21 bits)
inline constexpr std::size_t max_compact_bytes = 3;

// Encodes v (at most max_compact) in its shortest form, flag bit clear.
// Returns the number of bytes written to dst (1 to 3).
std::size_t encode_compact(std::uint32_t v, unsigned char* dst);

// Every field in definition order: disabled fields get no bytes, the others
// their element count's elements. Relies on the checks of the row decoder
// (counts within the columns read, CNTR values within compact range).
void write_record(dat_output& out);

// The 13 trailer bytes that follow the last record.
void write_trailer(dat_output& out);

}  // namespace qxasm
