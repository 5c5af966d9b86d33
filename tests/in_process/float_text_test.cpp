// FLOAT cells through both converters' own code, in process: the text that
// qxdisasm's writer gives a float must read back through qxasm's cell parser
// as the very same bits, and stay the "%.6f" text wherever that already does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "cell_numbers.h"
#include "text_out.h"

namespace {

float float_of(std::uint32_t bits)
{
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::uint32_t bits_of(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

std::string written(float v)
{
    disasm::text_out out;
    out.put_float(v);
    return std::string(out.view());
}

// The bits that qxasm makes of the text, or a note when it refuses it.
std::string read_back(const std::string& text)
{
    float v;
    if (ddf::parse_float(text, v) != 0)
        return "refused";
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", bits_of(v));
    return hex;
}

std::string hex_of(std::uint32_t bits)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", bits);
    return hex;
}

std::string printf_fixed6(float v)
{
    char text[128];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(v));
    return text;
}

struct float_case {
    std::uint32_t bits;
    const char* text;
};

// Values that six decimals hold keep today's text; the others, which "%.6f"
// used to change, get the shortest text that keeps them.
const float_case float_cases[] = {
    {0x3FC00000, "1.500000"},     // 1.5
    {0x41830000, "16.375000"},    // 16.375
    {0x3DCCCCCD, "0.100000"},     // nearest float to 0.1
    {0x00000000, "0.000000"},     //
    {0x80000000, "-0.000000"},    // -0.0 keeps its sign
    {0xC2F6E979, "-123.456001"},  // from 16 up six decimals always suffice
    {0x7F7FFFFF, "340282346638528859811704183484516925440.000000"},
    {0x3EAAAAAB, "0.33333334"},     // 1/3, was 0.333333 (0x3EAAAA9F)
    {0xBEAAAAAB, "-0.33333334"},    //
    {0x3D088889, "0.033333335"},    // 1/30, was 0.033333 (0x3D08882F)
    {0x3F800001, "1.0000001"},      // 1 + 2^-23, was 1.000000
    {0x33D6BF95, "1e-07"},          // nearest float to 1e-7, was 0.000000
    {0x00000001, "1e-45"},          // smallest denormal, was 0.000000
    {0x80000001, "-1e-45"},         //
    {0x00800000, "1.1754944e-38"},  // smallest normal
    // The one shortest text that reads back wrong through double rounding
    // ("7.038531e-26" gives 0x15AE43FE); one more digit keeps it.
    {0x15AE43FD, "7.0385307e-26"},
    {0x95AE43FD, "-7.0385307e-26"},
};

TEST(float_text, known_values)
{
    for (const float_case& c : float_cases) {
        SCOPED_TRACE(hex_of(c.bits));
        std::string text = written(float_of(c.bits));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(read_back(text), hex_of(c.bits));
    }
}

TEST(float_text, every_non_nan_pattern_reads_back_to_its_bits)
{
    std::mt19937 rng(20261224);
    std::vector<std::uint32_t> patterns;
    // Every exponent, with the mantissas at both ends and random ones.
    for (std::uint32_t e = 0; e < 255; ++e) {
        for (std::uint32_t m : {0u, 1u, 2u, 0x400000u, 0x7FFFFEu, 0x7FFFFFu})
            patterns.push_back(e << 23 | m);
    }
    for (int i = 0; i < 2000000; ++i)
        patterns.push_back(rng());
    for (std::uint32_t base : patterns) {
        for (std::uint32_t bits : {base, base ^ 0x80000000u}) {
            float v = float_of(bits);
            if (std::isnan(v))
                continue;
            std::string text = written(v);
            ASSERT_EQ(read_back(text), hex_of(bits)) << text;
        }
    }
}

// Wherever "%.6f" reads back to the same bits the text is exactly printf's,
// so tables of such values stay byte for byte as they were.
TEST(float_text, is_printf_fixed_six_digits_wherever_that_reads_back)
{
    std::mt19937 rng(20261222);
    std::vector<float> values = {0.0f,
                                 1.0f,
                                 0.1f,
                                 0.0000005f,
                                 0.0000015f,
                                 2.5e-6f,
                                 123456.789f,
                                 16777217.0f,
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::denorm_min(),
                                 -std::numeric_limits<float>::max()};
    // Multiples of small powers of two: many fall exactly halfway between two
    // six-decimal results, where printf rounds to even.
    for (int n = 1; n <= 40; ++n) {
        for (int k = 1; k <= 300; ++k)
            values.push_back(std::ldexp(static_cast<float>(k), -n));
    }
    for (int i = 0; i < 200000; ++i) {
        float v = float_of(rng());
        if (std::isfinite(v))
            values.push_back(v);
    }
    int kept = 0;
    for (float v : values) {
        for (float w : {v, -v}) {
            std::string fixed = printf_fixed6(w);
            if (read_back(fixed) != hex_of(bits_of(w)))
                continue;
            ++kept;
            ASSERT_EQ(written(w), fixed);
        }
    }
    // Most of the sample is at 16 and above, where six decimals always hold.
    EXPECT_GT(kept, 200000);
}

TEST(float_text, non_finite_values_keep_their_spelling)
{
    float inf = std::numeric_limits<float>::infinity();
    float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(written(inf), "inf");
    EXPECT_EQ(written(-inf), "-inf");
    EXPECT_EQ(written(nan), "nan");
    EXPECT_EQ(written(-nan), "-nan");
    // A NaN's payload is not kept: every NaN reads back as the quiet one.
    EXPECT_EQ(read_back(written(float_of(0x7F800001))), "7FC00000");
}

}  // namespace
