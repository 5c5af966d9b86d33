// Conversion of one table cell's text to a number, by the rules the assembler
// reads numbers with: strtoul-like integers (leading white space, a sign, an
// optional 0x for hexadecimal) and decimal floats with e, E, d or D exponents.
#pragma once

#include <cstdint>
#include <string_view>

namespace qxasm {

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

}  // namespace qxasm
