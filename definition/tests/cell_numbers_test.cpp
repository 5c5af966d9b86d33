// Number rules of table cells: integers as strtoul would take them (with the
// 32-bit range), floats as strtod then a cast to single precision would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "cell_numbers.h"

namespace {

using ddf::parse_float;
using ddf::parse_signed;
using ddf::parse_unsigned;

// Fixed tables of cell texts are run through parse_unsigned, parse_signed and parse_float, and a
// last test feeds parse_float 20000 generated decimals. Each table row gives a text, the expected
// return code and the expected result, which is compared only when the code is 0. Float results
// are compared as bit patterns through bits_of, so the sign of zero and the exact rounding count.
// The generated texts have no expected values of their own: strtod supplies them, narrowed to
// single precision.
struct unsigned_case {
    const char* text;
    bool hex;
    int rc;
    std::uint32_t value;
};

// A minus sign wraps modulo 2^32, but the magnitude must fit 32 bits before it is negated:
// "-4294967295" gives 1, while "-4294967296" is refused although it would wrap to 0. Length alone
// is no reason to refuse, as 24 digits with leading zeros still give 12. Empty text is 0, yet a
// lone space or sign is an error. White space is skipped in front only.
TEST(cell_numbers, unsigned_rules)
{
    const unsigned_case cases[] = {
        {"", false, 0, 0},
        {"7", false, 0, 7},
        {"+7", false, 0, 7},
        {"-1", false, 0, 4294967295u},
        {"-0", false, 0, 0},
        {"4294967295", false, 0, 4294967295u},
        {"4294967296", false, -1, 0},
        {"-4294967295", false, 0, 1},
        {"-4294967296", false, -1, 0},
        {"9999999999", false, -1, 0},
        {"1000000000", false, 0, 1000000000u},
        {"-1000000000", false, 0, 3294967296u},
        {"0000000012", false, 0, 12},
        {"99999999999999999999999", false, -1, 0},
        {"000000000000000000000012", false, 0, 12},
        {" 12", false, 0, 12},
        {"\f\v 12", false, 0, 12},
        {"12 ", false, -1, 0},
        {"1 2", false, -1, 0},
        {" ", false, -1, 0},
        {"+", false, -1, 0},
        {"-", false, -1, 0},
        {"- 1", false, -1, 0},
        {"+-1", false, -1, 0},
        {"12a", false, -1, 0},
        {"0x10", false, -1, 0},
        {"1.5", false, -1, 0},
        {"1f", true, 0, 31},
        {"1F", true, 0, 31},
        {"0x1F", true, 0, 31},
        {"0X1f", true, 0, 31},
        {"-0x1", true, 0, 4294967295u},
        {" +0xff", true, 0, 255},
        {"FFFFFFFF", true, 0, 4294967295u},
        {"100000000", true, -1, 0},
        {"0x", true, -1, 0},
        {"0xg", true, -1, 0},
        {"g", true, -1, 0},
        {"0", true, 0, 0},
        {"0x0x1", true, -1, 0},
    };
    for (const unsigned_case& c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + (c.hex ? "' hex" : "' dec"));
        // No row expects 12345, so a parser that returns 0 without storing a result fails the
        // value check.
        std::uint32_t v = 12345;
        EXPECT_EQ(parse_unsigned(c.text, c.hex, v), c.rc);
        // In refused rows the value column is only a filler; nothing is required of v after a
        // failure.
        if (c.rc == 0) {
            EXPECT_EQ(v, c.value);
        }
    }
}

TEST(cell_numbers, a_nul_inside_the_text_is_left_over)
{
    std::uint32_t u;
    std::int32_t s;
    float f;
    // The lengths are explicit because a view built from a plain literal would end at the NUL. An
    // octal escape takes at most three digits, so this text is the four bytes '1', '2', NUL, '3'.
    // The next two calls count a NUL as the last byte, which must be refused as well.
    EXPECT_EQ(parse_unsigned(std::string_view("12\0003", 4), false, u), -1);
    EXPECT_EQ(parse_signed(std::string_view("12\0", 3), s), -1);
    EXPECT_EQ(parse_float(std::string_view("1.5\0", 4), f), -1);
}

struct signed_case {
    const char* text;
    int rc;
    std::int32_t value;
};

// Nothing wraps here: "4294967295", which parse_unsigned takes, is out of range. The two limits
// are tested with their neighbours, 2147483647 against 2147483648 and -2147483648 against
// -2147483649. The lowest value is written as a subtraction because the literal 2147483648 does
// not fit a 32-bit int.
TEST(cell_numbers, signed_rules)
{
    const signed_case cases[] = {
        {"", 0, 0},
        {"-3", 0, -3},
        {"+3", 0, 3},
        {" -3", 0, -3},
        {"2147483647", 0, 2147483647},
        {"2147483648", -1, 0},
        {"-2147483648", 0, -2147483647 - 1},
        {"-2147483649", -1, 0},
        {"9999999999", -1, 0},
        {"-9999999999", -1, 0},
        {"1000000000", 0, 1000000000},
        {"-1000000000", 0, -1000000000},
        {"4294967295", -1, 0},
        {"-3 ", -1, 0},
        {"0x10", -1, 0},
        {"--3", -1, 0},
    };
    for (const signed_case& c : cases) {
        SCOPED_TRACE(c.text);
        std::int32_t v = 12345;
        EXPECT_EQ(parse_signed(c.text, v), c.rc);
        if (c.rc == 0) {
            EXPECT_EQ(v, c.value);
        }
    }
}

// Comparing floats with == would accept -0 for 0 and reject a NaN against itself; copying the
// bytes into an integer makes both checks exact.
std::uint32_t bits_of(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

struct float_case {
    const char* text;
    int rc;
    std::uint32_t bits;
};

// Too large for float and too large for double are different outcomes: "1e39" is accepted as
// infinity, "1e400" is refused. Underflow is accepted and keeps its sign, so "-1e-400" gives
// 0x80000000. The letter d works as an exponent mark like e, while hexadecimal floats and "nan(1)"
// are refused.
TEST(cell_numbers, float_rules)
{
    const float_case cases[] = {
        {"", 0, 0x00000000},
        {"1.500000", 0, 0x3FC00000},
        {"1.5", 0, 0x3FC00000},
        {"-1.5", 0, 0xBFC00000},
        {"+1.5", 0, 0x3FC00000},
        {" 1.5", 0, 0x3FC00000},
        {"1.", 0, 0x3F800000},
        {".5", 0, 0x3F000000},
        {"15e-1", 0, 0x3FC00000},
        {"15E-1", 0, 0x3FC00000},
        {"15d-1", 0, 0x3FC00000},
        {"0.15D+1", 0, 0x3FC00000},
        {"1e39", 0, 0x7F800000},
        {"-1e39", 0, 0xFF800000},
        {"3.4028235e38", 0, 0x7F7FFFFF},  // FLT_MAX
        // Around the midpoint between FLT_MAX and 2^128: one double step
        // below it stays FLT_MAX, the midpoint rounds to even (infinity), and
        // a text just below it reaches the midpoint in double first.
        {"340282356779733623858607532500980858880", 0, 0x7F7FFFFF},
        {"340282356779733661637539395458142568448", 0, 0x7F800000},
        {"340282356779733661637539395458142568447", 0, 0x7F800000},
        {"1e308", 0, 0x7F800000},
        {"1e400", -1, 0},
        {"-1e400", -1, 0},
        {"1e-400", 0, 0x00000000},
        {"-1e-400", 0, 0x80000000},
        {"1e-45", 0, 0x00000001},  // the smallest subnormal
        {"-0.000000", 0, 0x80000000},
        {"inf", 0, 0x7F800000},
        {"-inf", 0, 0xFF800000},
        {"INF", 0, 0x7F800000},
        {"infinity", 0, 0x7F800000},
        {"nan", 0, 0x7FC00000},
        {"-nan", 0, 0xFFC00000},
        {"1.5 ", -1, 0},
        {"1.5x", -1, 0},
        {".", -1, 0},
        {"e5", -1, 0},
        {"1e", -1, 0},
        {"1e+", -1, 0},
        {"1.5.2", -1, 0},
        {"0x1p3", -1, 0},
        {"1,5", -1, 0},
        {"--1", -1, 0},
        {"+-1", -1, 0},
        {"nan(1)", -1, 0},
        {"in", -1, 0},
    };
    for (const float_case& c : cases) {
        SCOPED_TRACE(c.text);
        float v = 12345.0f;
        EXPECT_EQ(parse_float(c.text, v), c.rc);
        if (c.rc == 0) {
            EXPECT_EQ(bits_of(v), c.bits);
        }
    }
}

// Random decimal texts, near the awkward places of single and double
// precision: the result must be strtod's rounded to float, bit for bit.
TEST(cell_numbers, float_matches_strtod_then_cast)
{
    // The fixed seed makes every run test the same texts. The raw generator output is used with %
    // because the standard fixes the sequence of mt19937, but not that of its distributions.
    std::mt19937 rng(20240611);
    // With up to 11 integer digits in front, these exponents reach both ends of each precision:
    // "4e38" is past the largest float, "1e-45" is next to the smallest subnormal one, and
    // "25e308" overflows double.
    const char* exponents[] = {"", "e0", "e-1", "e+7", "e38", "e39", "e-38", "e-45", "e-46", "e-320", "e300", "e308"};
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        if (rng() % 3 == 0)
            text += '-';
        int int_digits = static_cast<int>(rng() % 12);
        int frac_digits = static_cast<int>(rng() % 20);
        // Without any digit the text could be just "-e5", which is no number; one integer digit is
        // forced. Forms such as ".25" can still occur.
        if (int_digits + frac_digits == 0)
            int_digits = 1;
        for (int k = 0; k < int_digits; ++k)
            text += static_cast<char>('0' + rng() % 10);
        // Without fraction digits the point is still added about half the time, so texts like
        // "12." are covered too.
        if (frac_digits > 0 || rng() % 2) {
            text += '.';
            for (int k = 0; k < frac_digits; ++k)
                text += static_cast<char>('0' + rng() % 10);
        }
        text += exponents[rng() % (sizeof exponents / sizeof *exponents)];
        SCOPED_TRACE(text);
        errno = 0;
        double d = std::strtod(text.c_str(), nullptr);
        float v;
        // The text holds only digits, a sign, a point and an exponent, so an infinity can only
        // come from overflow, which parse_float must refuse.
        if (std::isinf(d)) {
            EXPECT_EQ(parse_float(text, v), -1);
            continue;
        }
        // This has to be an ASSERT: v is uninitialised until a successful parse, and its bits are
        // read below.
        ASSERT_EQ(parse_float(text, v), 0);
        // A cast of a double beyond float's range is undefined in C++;
        // IEEE rounding makes it an infinity from this midpoint on.
        float expected =
            std::fabs(d) >= 0x1.ffffffp+127 ? std::copysign(INFINITY, static_cast<float>(d)) : static_cast<float>(d);
        ASSERT_EQ(bits_of(v), bits_of(expected));
    }
}

}  // namespace
