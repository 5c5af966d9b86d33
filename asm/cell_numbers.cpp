// Number conversion of cells without locale-dependent calls: integers by hand,
// floats through std::from_chars on a text checked (and, where needed,
// normalised) here first, since from_chars takes no '+', white space or d/D.
#include "cell_numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace qxasm {

namespace {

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

inline int hex_value(char c)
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

// Reads the sign, then the digits; fills the magnitude and whether it went
// above 32 bits. Returns -1 when no digit follows or bytes are left over.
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
    const unsigned base = hex ? 16 : 10;
    std::size_t first = i;
    mag = 0;
    too_big = false;
    for (; i < t.size(); ++i) {
        int d = hex ? hex_value(t[i]) : (is_digit(t[i]) ? t[i] - '0' : -1);
        if (d < 0)
            break;
        if (!too_big) {
            mag = mag * base + static_cast<unsigned>(d);
            too_big = mag > 0xFFFFFFFFull;
        }
    }
    if (i == first || i != t.size())
        return -1;
    return 0;
}

// Parsed shape of a decimal float, for telling overflow from underflow.
struct float_shape {
    bool negative = false;
    std::size_t number_begin = 0;  // first byte after white space and '+'
    std::size_t exponent_mark = std::string_view::npos;
    bool d_exponent = false;
    long magnitude = 0;  // decimal exponent of the first significant digit
    bool all_zero = true;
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
    for (; i < t.size() && is_digit(t[i]); ++i, ++int_digits, ++digits)
        if (first_nonzero < 0 && t[i] != '0')
            first_nonzero = digits;
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && is_digit(t[i]); ++i, ++digits)
            if (first_nonzero < 0 && t[i] != '0')
                first_nonzero = digits;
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
    return 0;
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

}  // namespace

int parse_unsigned(std::string_view text, bool hex, std::uint32_t& out)
{
    if (text.empty()) {
        out = 0;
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

int parse_float(std::string_view text, float& out)
{
    if (text.empty()) {
        out = 0.0f;
        return 0;
    }
    float_shape s;
    if (shape_of(text, s) != 0)
        return special_of(text, out);
    std::string_view number = text.substr(s.number_begin);
    // from_chars knows only e and E; the rare d exponent is rewritten in a
    // scratch copy that keeps its capacity from call to call.
    static std::string scratch;
    if (s.d_exponent) {
        scratch.assign(number);
        scratch[s.exponent_mark - s.number_begin] = 'e';
        number = scratch;
    }
    double d = 0.0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), d, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Out of range either way: above double's largest value (a failure)
        // or below its smallest, which rounds to a signed zero.
        if (!s.all_zero && s.magnitude >= 0)
            return -1;
        d = s.negative ? -0.0 : 0.0;
    } else if (ec != std::errc() || end != number.data() + number.size()) {
        return -1;
    }
    if (std::fabs(d) >= float_overflow_edge)
        out = d < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    else
        out = static_cast<float>(d);
    return 0;
}

}  // namespace qxasm
