// Number conversion of cells without locale-dependent calls: integers by hand,
// floats through std::from_chars on a text checked (and, where needed,
// normalised) here first, since from_chars takes no '+', white space or d/D.
#include "cell_numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace ddf {

namespace {

// Decimal digits of the fast path: every 32-bit magnitude has at most ten.
constexpr std::size_t max_short_digits = 10;

// Decimal exponents are saturated here; anything beyond lies far outside
// double precision either way.
constexpr int exponent_clamp = 100000;
// Smallest magnitude that rounds to infinity in single precision: the
// midpoint between FLT_MAX and 2^128, where ties go to the even infinity.
constexpr double float_overflow_edge = 0x1.ffffffp+127;

inline bool is_blank(char c)
{
    return c == ' ' || c == '\f' || c == '\v';
}

inline bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

inline char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

std::size_t skip_blanks(std::string_view t)
{
    std::size_t i = 0;
    while (i < t.size() && is_blank(t[i]))
        ++i;
    return i;
}

constexpr std::array<std::int8_t, 256> make_hex_digits()
{
    std::array<std::int8_t, 256> h{};
    for (int c = 0; c < 256; ++c)
        h[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(hex_value(static_cast<char>(c)));
    return h;
}

constexpr std::array<std::int8_t, 256> hex_digits = make_hex_digits();  // -1 for other bytes

// Accumulates digits of one base from t[i] on, stopping at the first byte
// that is not one; too_big once the value passed 32 bits (the value is then
// held just above 32 bits, so it cannot overflow).
template <bool hex>
std::size_t digits_of(std::string_view t, std::size_t i, std::uint64_t& mag, bool& too_big)
{
    std::uint64_t m = 0;
    bool big = false;
    for (; i < t.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(t[i]);
        if constexpr (hex) {
            int h = hex_digits[c];
            if (h < 0)
                break;
            m = m * 16 + static_cast<unsigned>(h);
        } else {
            unsigned d = c - static_cast<unsigned>('0');
            if (d > 9)
                break;
            m = m * 10 + d;
        }
        if (m > 0xFFFFFFFFull) {
            big = true;
            m = 0x100000000ull;
        }
    }
    mag = m;
    too_big = big;
    return i;
}

// Reads white space, the sign, then the digits; fills the magnitude and
// whether it went above 32 bits. Returns -1 when no digit follows or bytes
// are left over.
int magnitude_of(std::string_view t, bool hex, bool& negative, std::uint64_t& mag, bool& too_big)
{
    std::size_t i = skip_blanks(t);
    negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    // "0x" counts as a prefix only before a hex digit; otherwise the 0 is the
    // number and the x is left over.
    if (hex && i + 2 < t.size() && t[i] == '0' && lower(t[i + 1]) == 'x' && hex_value(t[i + 2]) >= 0)
        i += 2;
    std::size_t first = i;
    i = hex ? digits_of<true>(t, i, mag, too_big) : digits_of<false>(t, i, mag, too_big);
    if (i == first || i != t.size())
        return -1;
    return 0;
}

// Parsed shape of a decimal float: what from_chars needs, what tells
// overflow from underflow, and the digits for the exact fast path.
struct float_shape {
    bool negative = false;
    std::size_t number_begin = 0;  // first byte after white space and '+'
    std::size_t exponent_mark = std::string_view::npos;
    bool d_exponent = false;
    long magnitude = 0;  // decimal exponent of the first significant digit
    bool all_zero = true;
    std::uint64_t mantissa = 0;  // the significant digits, while at most 19
    int significant = 0;         // significant digits seen
    long scale = 0;              // decimal exponent to apply to the mantissa
};

// Checks the float grammar: sign, digits with an optional point (at least one
// digit), optional exponent letter with optional sign and at least one digit.
int shape_of(std::string_view t, float_shape& s)
{
    std::size_t i = skip_blanks(t);
    // from_chars takes the '-' but not a '+', so the number starts after one.
    if (i < t.size() && t[i] == '+') {
        s.number_begin = ++i;
    } else {
        s.number_begin = i;
        if (i < t.size() && t[i] == '-') {
            s.negative = true;
            ++i;
        }
    }
    long int_digits = 0;
    long first_nonzero = -1;  // index among all mantissa digits
    long digits = 0;
    long frac_digits = 0;
    auto digit = [&](unsigned d) {
        if (first_nonzero < 0 && d != 0)
            first_nonzero = digits;
        if (first_nonzero >= 0 && ++s.significant <= 19)
            s.mantissa = s.mantissa * 10 + d;
        ++digits;
    };
    for (; i < t.size() && is_digit(t[i]); ++i, ++int_digits)
        digit(static_cast<unsigned>(t[i] - '0'));
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && is_digit(t[i]); ++i, ++frac_digits)
            digit(static_cast<unsigned>(t[i] - '0'));
    }
    if (digits == 0)
        return -1;
    long exponent = 0;
    if (i < t.size() && (lower(t[i]) == 'e' || lower(t[i]) == 'd')) {
        s.exponent_mark = i;
        s.d_exponent = lower(t[i]) == 'd';
        ++i;
        bool exp_negative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            exp_negative = t[i] == '-';
            ++i;
        }
        std::size_t first = i;
        for (; i < t.size() && is_digit(t[i]); ++i)
            if (exponent < exponent_clamp)
                exponent = exponent * 10 + (t[i] - '0');
        if (i == first)
            return -1;
        if (exp_negative)
            exponent = -exponent;
    }
    if (i != t.size())
        return -1;
    s.all_zero = first_nonzero < 0;
    s.magnitude = int_digits - first_nonzero - 1 + exponent;
    s.scale = exponent - frac_digits;
    return 0;
}

// Powers of ten that a double holds exactly.
constexpr double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr long max_exact_power = 22;
constexpr std::uint64_t max_exact_mantissa = 1ull << 53;
constexpr std::size_t max_fast_float_digits = 15;  // digits below 2^53

// When the digits and the power of ten are both exact doubles, one IEEE
// multiplication or division rounds correctly, so it gives strtod's result.
bool exact_double(const float_shape& s, double& d)
{
    if (s.all_zero) {
        d = s.negative ? -0.0 : 0.0;
        return true;
    }
    if (s.significant > 19 || s.mantissa > max_exact_mantissa || s.scale < -max_exact_power ||
        s.scale > max_exact_power)
        return false;
    double m = static_cast<double>(s.mantissa);
    d = s.scale < 0 ? m / exact_powers[-s.scale] : m * exact_powers[s.scale];
    if (s.negative)
        d = -d;
    return true;
}

// The form the disassembler writes: an optional minus, digits, an optional
// point and digits, no more than fit a double exactly. One pass, and one
// exact division (see exact_double). Returns false for anything else.
inline bool fixed_point_double(std::string_view t, double& d)
{
    std::size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
    const bool negative = i == 1;
    std::uint64_t m = 0;
    std::size_t digits = 0;
    std::size_t point = std::string_view::npos;
    for (; i < t.size(); ++i) {
        unsigned c = static_cast<unsigned char>(t[i]) - static_cast<unsigned>('0');
        if (c <= 9) {
            m = m * 10 + c;
            ++digits;
        } else if (t[i] == '.' && point == std::string_view::npos) {
            point = digits;
        } else {
            return false;
        }
    }
    // At most 15 digits keep the mantissa below 2^53 and the power exact.
    if (digits == 0 || digits > max_fast_float_digits)
        return false;
    std::size_t scale = point == std::string_view::npos ? 0 : digits - point;
    d = static_cast<double>(m) / exact_powers[scale];
    if (negative)
        d = -d;
    return true;
}

// A double rounded to single precision the way the hardware rounds, without
// the undefined cast of a value beyond float's range.
float to_float(double d)
{
    if (std::fabs(d) >= float_overflow_edge)
        return d < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// inf, infinity or nan after white space and an optional sign, any case.
int special_of(std::string_view t, float& out)
{
    std::size_t i = skip_blanks(t);
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    std::string_view rest = t.substr(i);
    auto is = [&](std::string_view word) {
        if (rest.size() != word.size())
            return false;
        for (std::size_t k = 0; k < word.size(); ++k)
            if (lower(rest[k]) != word[k])
                return false;
        return true;
    };
    if (is("inf") || is("infinity")) {
        out = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return 0;
    }
    if (is("nan")) {
        out = std::copysign(std::numeric_limits<float>::quiet_NaN(), negative ? -1.0f : 1.0f);
        return 0;
    }
    return -1;
}

// Plain decimal digits after an optional minus, at most 10 of them, whose
// value fits in 32 bits: most cells of a table. Returns false for anything
// else, which the full rules then take (or refuse).
inline bool short_decimal(std::string_view t, bool& negative, std::uint32_t& mag)
{
    negative = !t.empty() && t[0] == '-';
    std::size_t i = negative ? 1 : 0;
    if (t.size() - i - 1 >= max_short_digits)  // also catches no digits at all
        return false;
    std::uint64_t m = 0;  // ten digits stay far below 2^64
    for (; i < t.size(); ++i) {
        unsigned d = static_cast<unsigned char>(t[i]) - static_cast<unsigned>('0');
        if (d > 9)
            return false;
        m = m * 10 + d;
    }
    if (m > 0xFFFFFFFFull)
        return false;
    mag = static_cast<std::uint32_t>(m);
    return true;
}

}  // namespace

int parse_unsigned(std::string_view text, bool hex, std::uint32_t& out)
{
    if (text.empty()) {
        out = 0;
        return 0;
    }
    bool neg;
    std::uint32_t small;
    if (!hex && short_decimal(text, neg, small)) {
        out = neg ? 0u - small : small;
        return 0;
    }
    bool negative, too_big;
    std::uint64_t mag;
    if (magnitude_of(text, hex, negative, mag, too_big) != 0 || too_big)
        return -1;
    std::uint32_t m = static_cast<std::uint32_t>(mag);
    out = negative ? 0u - m : m;
    return 0;
}

int parse_signed(std::string_view text, std::int32_t& out)
{
    if (text.empty()) {
        out = 0;
        return 0;
    }
    bool neg;
    std::uint32_t small;
    if (short_decimal(text, neg, small)) {
        if (small > (neg ? 2147483648u : 2147483647u))
            return -1;
        out = static_cast<std::int32_t>(neg ? 0u - small : small);
        return 0;
    }
    bool negative, too_big;
    std::uint64_t mag;
    if (magnitude_of(text, false, negative, mag, too_big) != 0 || too_big)
        return -1;
    if (mag > (negative ? 2147483648ull : 2147483647ull))
        return -1;
    std::int64_t v = negative ? -static_cast<std::int64_t>(mag) : static_cast<std::int64_t>(mag);
    out = static_cast<std::int32_t>(v);
    return 0;
}

int integer_parts(std::string_view text, bool hex, bool& negative, std::uint32_t& magnitude, bool& too_big)
{
    too_big = false;
    if (text.empty()) {
        negative = false;
        magnitude = 0;
        return 0;
    }
    if (!hex && short_decimal(text, negative, magnitude))
        return 0;
    std::uint64_t mag;
    if (magnitude_of(text, hex, negative, mag, too_big) != 0)
        return -1;
    magnitude = static_cast<std::uint32_t>(mag);
    return 0;
}

int parse_float(std::string_view text, float& out)
{
    bool beyond_range;
    return parse_float(text, out, beyond_range);
}

int parse_float(std::string_view text, float& out, bool& beyond_range)
{
    beyond_range = false;
    if (text.empty()) {
        out = 0.0f;
        return 0;
    }
    double d = 0.0;
    if (fixed_point_double(text, d)) {
        out = to_float(d);
        return 0;
    }
    float_shape s;
    if (shape_of(text, s) != 0)
        return special_of(text, out);
    if (exact_double(s, d)) {
        out = to_float(d);
        return 0;
    }
    std::string_view number = text.substr(s.number_begin);
    // from_chars knows only e and E; the rare d exponent is rewritten in a
    // copy of the cell.
    std::string scratch;
    if (s.d_exponent) {
        scratch.assign(number);
        scratch[s.exponent_mark - s.number_begin] = 'e';
        number = scratch;
    }
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), d, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Out of range either way: above double's largest value (a failure)
        // or below its smallest, which rounds to a signed zero.
        if (!s.all_zero && s.magnitude >= 0) {
            beyond_range = true;
            out = s.negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
            return -1;
        }
        d = s.negative ? -0.0 : 0.0;
    } else if (ec != std::errc() || end != number.data() + number.size()) {
        return -1;
    }
    out = to_float(d);
    return 0;
}

}  // namespace ddf
