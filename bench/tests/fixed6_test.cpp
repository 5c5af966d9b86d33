// The exact "%.6f" candidate against the C library: fixed cases with known
// text, ties that round to even, and sweeps over float bit patterns. Set
// FIXED6_EXHAUSTIVE=1 to compare all 2^32 patterns (minutes, all cores).
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "fixed6.h"
#include "rng.h"

namespace {

std::string ours(float v)
{
    char out[micro::fixed6_room];
    return std::string(out, micro::format_fixed6(v, out));
}

std::string libc(float v)
{
    char out[512];  // "%.6f" of FLT_MAX needs 47 bytes
    std::snprintf(out, sizeof out, "%.6f", static_cast<double>(v));
    return out;
}

float from_bits(std::uint32_t b)
{
    return std::bit_cast<float>(b);
}

TEST(fixed6, known_texts)
{
    const struct {
        float value;
        const char* expected;
    } cases[] = {
        {0.0f, "0.000000"},
        {-0.0f, "-0.000000"},
        {0.5f, "0.500000"},
        {1.5f, "1.500000"},
        {-3.25f, "-3.250000"},
        {0.015625f, "0.015625"},   // 1/64: exactly six decimals
        {0.0078125f, "0.007812"},  // 1/128: a tie, to even
        {0.0234375f, "0.023438"},  // 3/128: a tie, to even upwards
        {-1e-10f, "-0.000000"},    // sign kept when the digits vanish
        {1e-45f, "0.000000"},      // smallest subnormal
        {16777216.0f, "16777216.000000"},
        {1099511627776.0f, "1099511627776.000000"},  // 2^40: first value of the fallback
        {4294967295.0f, "4294967296.000000"},
        {0.1f, "0.100000"},
        {123.456f, "123.456001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ours(c.value), c.expected) << c.expected;
}

TEST(fixed6, special_values_match_to_chars_spelling)
{
    EXPECT_EQ(ours(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(ours(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(ours(std::numeric_limits<float>::max()), libc(std::numeric_limits<float>::max()));
}

TEST(fixed6, matches_the_c_library_on_sweeps)
{
    // Every exponent, with mantissas at the edges and in between.
    for (std::uint32_t sign = 0; sign < 2; ++sign)
        for (std::uint32_t exp = 0; exp < 255; ++exp)
            for (std::uint32_t m : {0u, 1u, 2u, 0x400000u, 0x7FFFFEu, 0x7FFFFFu, 0x123456u, 0x555555u}) {
                const float v = from_bits(sign << 31 | exp << 23 | m);
                ASSERT_EQ(ours(v), libc(v)) << std::hex << std::bit_cast<std::uint32_t>(v);
            }
    // Steps of 1/64 up to 2^20 in magnitude: the values the generator writes.
    for (std::int32_t k = -(1 << 20); k <= (1 << 20); ++k) {
        const float v = static_cast<float>(k) / 64.0f;
        ASSERT_EQ(ours(v), libc(v)) << k;
    }
    datgen::rng r(42);
    for (int i = 0; i < 2'000'000; ++i) {
        const float v = from_bits(r.u32());
        if (!std::isfinite(v))
            continue;
        ASSERT_EQ(ours(v), libc(v)) << std::hex << std::bit_cast<std::uint32_t>(v);
    }
}

TEST(fixed6, exhaustive_when_asked)
{
    const char* flag = std::getenv("FIXED6_EXHAUSTIVE");
    if (!flag || std::string(flag) != "1")
        GTEST_SKIP() << "set FIXED6_EXHAUSTIVE=1 to compare all 2^32 bit patterns";
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<std::uint64_t> mismatches{0};
    std::atomic<std::uint32_t> first_bad{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (std::uint64_t b = t; b <= 0xFFFFFFFFull; b += threads) {
                const float v = from_bits(static_cast<std::uint32_t>(b));
                if (std::isfinite(v) && ours(v) != libc(v) && mismatches++ == 0)
                    first_bad = static_cast<std::uint32_t>(b);
            }
        });
    for (auto& th : pool)
        th.join();
    EXPECT_EQ(mismatches.load(), 0u) << "first mismatch at bits " << std::hex << first_bad.load();
}

}  // namespace
