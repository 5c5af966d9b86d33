// Fast decimal path (see decimal_fast.h).
#include "decimal_fast.h"

#include <cstdint>

namespace micro {

namespace {

constexpr std::uint64_t exact_integer_limit = std::uint64_t{1} << 53;  // doubles hold every integer below
constexpr int max_fraction_digits = 22;                                // 10^22 is the largest exact power of ten
constexpr int max_digits = 19;                                         // digits that cannot overflow 64 bits

constexpr double powers_of_ten[max_fraction_digits + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

bool parse_decimal_fast(std::string_view t, float& out)
{
    std::size_t i = 0;
    // The bounds test comes first so that empty text is not indexed; it then reaches the digits ==
    // 0 test below and is refused.
    const bool negative = i < t.size() && t[i] == '-';
    if (negative)
        ++i;
    std::uint64_t m = 0;
    int digits = 0;
    int fraction = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            // Leading zeros count as digits too. Refusing the twentieth digit before m is
            // multiplied keeps m from wrapping.
            if (++digits > max_digits)
                return false;
            m = m * 10 + static_cast<unsigned>(c - '0');
            fraction += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Refuses the empty text, "-" and "." for having no digit; "5." and ".5" pass.
    if (digits == 0 || m >= exact_integer_limit || fraction > max_fraction_digits)
        return false;
    // "-12.500000" arrives as m = 12500000 and fraction = 6, giving 12.5. Both operands are exact
    // doubles, so the division is the one rounding before the narrowing to float.
    const double v = static_cast<double>(m) / powers_of_ten[fraction];
    // The sign is applied to the double, not to the unsigned m, so "-0.000000" keeps its sign and
    // yields -0.0.
    out = static_cast<float>(negative ? -v : v);
    return true;
}

}  // namespace micro
