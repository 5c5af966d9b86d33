// Conversion of one table cell's text to a number, by the rules the assembler
// reads numbers with: strtoul-like integers (leading white space, a sign, an
// optional 0x for hexadecimal) and decimal floats with e, E, d or D exponents.
#pragma once

#include <cstdint>
#include <string_view>

namespace ddf {

// Unsigned rules: the magnitude must fit in 32 bits; a minus sign gives its
// two's complement ("-1" is 4294967295). hex takes hexadecimal digits and an
// optional 0x or 0X. An empty text is 0. Returns 0, or -1 when the text has
// bytes left over, has no digits, or is out of range.
int parse_unsigned(std::string_view text, bool hex, std::uint32_t& out);

// Signed rules: decimal, within -2147483648 to 2147483647.
int parse_signed(std::string_view text, std::int32_t& out);

// A decimal float rounded first to double and then to single precision, as
// strtod followed by a cast would; beyond single precision's range it becomes
// an infinity, beyond double precision's it fails. Also takes inf and nan with
// an optional sign, in any case. An empty text is 0.
int parse_float(std::string_view text, float& out);

// The sign and the magnitude of an integer text by the rules above, for the
// callers that check a narrower range themselves. too_big is set when the
// magnitude passed 32 bits (magnitude is then meaningless). Returns -1 only
// for a text that is no number; an empty text is +0.
int integer_parts(std::string_view text, bool hex, bool& negative, std::uint32_t& magnitude, bool& too_big);

// As parse_float, and tells a text beyond double precision's range (which
// makes parse_float fail) from one that is no number: beyond_range is set and
// out holds the infinity of the text's sign.
int parse_float(std::string_view text, float& out, bool& beyond_range);

}  // namespace ddf
