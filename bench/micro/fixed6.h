// A candidate for the table's "%.6f" of a float: exact, with glibc's
// round-half-even, by integer arithmetic on the float's mantissa and exponent
// instead of a general double formatter. Magnitudes of 2^40 and above, and
// non-finite values, go to std::to_chars.
#pragma once

#include <cstddef>

namespace micro {

inline constexpr std::size_t fixed6_room = 64;  // bytes any result fits in: sign, 39 digits, point, 6

// Writes "%.6f" of v (widened to double) at out, which has fixed6_room bytes.
// Returns the number of bytes written; non-finite values as std::to_chars
// spells them ("inf", "-nan", ...).
std::size_t format_fixed6(float v, char* out);

}  // namespace micro
