// A candidate fast path for reading "%.6f" cells back: a plain decimal
// ([-]digits[.digits]) whose digits form an integer below 2^53, with at most
// 22 after the point, is that integer divided by an exact power of ten, which
// one IEEE division rounds exactly as strtod does. Anything else is left to
// the general parser.
#pragma once

#include <string_view>

namespace micro {

// True, with out = (float)strtod(text), when text has the plain form above;
// false (out untouched) for every other text, including the empty one.
bool parse_decimal_fast(std::string_view text, float& out);

}  // namespace micro
