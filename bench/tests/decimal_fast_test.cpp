// The fast decimal path against strtod followed by a cast to float: fixed
// cases, the texts it must refuse, and sweeps over the cells the table holds.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "decimal_fast.h"
#include "rng.h"

namespace {

float libc(const std::string& t)
{
    return static_cast<float>(std::strtod(t.c_str(), nullptr));
}

std::string fixed6(float v)
{
    char text[512];  // "%.6f" of FLT_MAX needs 47 bytes
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(v));
    return text;
}

void expect_same(const std::string& t)
{
    float v = 12345.0f;
    if (micro::parse_decimal_fast(t, v)) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(v), std::bit_cast<std::uint32_t>(libc(t))) << t;
    }
}

TEST(decimal_fast, takes_plain_decimals)
{
    const struct {
        const char* text;
        float expected;
    } cases[] = {
        {"0", 0.0f},
        {"1.500000", 1.5f},
        {"-3.250000", -3.25f},
        {"0.015625", 0.015625f},
        {"0.1", 0.1f},
        {"123.456001", 123.456001f},
        {"16777217", 16777216.0f},  // rounds to even in single precision
        {"7.", 7.0f},
        {".5", 0.5f},
    };
    for (const auto& c : cases) {
        float v = 0;
        ASSERT_TRUE(micro::parse_decimal_fast(c.text, v)) << c.text;
        EXPECT_EQ(v, c.expected) << c.text;
    }
    float z = 1;
    ASSERT_TRUE(micro::parse_decimal_fast("-0.000000", z));
    EXPECT_TRUE(std::signbit(z));
}

TEST(decimal_fast, leaves_every_other_form_to_the_general_parser)
{
    for (const char* t : {"", "-", ".", "+1.5", " 1.5", "1.5 ", "1e5", "1.5.0", "nan", "inf", "0x10", "1,5",
                          "12345678901234567890", "9007199254740993", "1.00000000000000000000001"}) {
        float v = 42.0f;
        EXPECT_FALSE(micro::parse_decimal_fast(t, v)) << t;
        EXPECT_EQ(v, 42.0f) << t;
    }
}

TEST(decimal_fast, matches_strtod_on_table_cells)
{
    for (std::int32_t k = -(1 << 20); k <= (1 << 20); ++k)
        expect_same(fixed6(static_cast<float>(k) / 64.0f));
    datgen::rng r(8);
    for (int i = 0; i < 1'000'000; ++i) {
        const float v = std::bit_cast<float>(r.u32());
        if (std::isfinite(v))
            expect_same(fixed6(v));
    }
    // Hand-edited cells: a few digits, any number of them after the point.
    for (int i = 0; i < 1'000'000; ++i) {
        std::string t = r.chance(30) ? "-" : "";
        const auto whole = r.range(0, 12), frac = r.range(0, 12);
        for (std::int64_t d = 0; d < whole; ++d)
            t += static_cast<char>('0' + r.below(10));
        if (frac > 0 || r.chance(50))
            t += '.';
        for (std::int64_t d = 0; d < frac; ++d)
            t += static_cast<char>('0' + r.below(10));
        expect_same(t);
    }
}

}  // namespace
