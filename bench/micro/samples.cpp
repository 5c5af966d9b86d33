// Sample drawing (see samples.h), with the generator's own random numbers so
// the samples are the same on every machine.
#include "samples.h"

#include <cstdio>

#include "rng.h"

namespace micro {

namespace {

// Draws a bit length first and then a number of exactly that length, so small and large magnitudes
// are about equally frequent. Length 5, for example, gives low = 16 and a draw from 16 to 31;
// length 32 ends at 2^32 - 1, which still fits the unsigned samples.
std::int64_t spread(datgen::rng& r, int max_bits)
{
    const auto bits = static_cast<int>(r.range(0, max_bits));
    // Length 0 stands for the value zero; the shift below would otherwise be by -1.
    if (bits == 0)
        return 0;
    const std::int64_t low = std::int64_t{1} << (bits - 1);
    return r.range(low, 2 * low - 1);
}

// The formats are literals at each call, so the compiler checks them.
template <typename T, typename Format>
std::vector<std::string> format_all(const std::vector<T>& v, Format format)
{
    std::vector<std::string> out;
    out.reserve(v.size());
    for (T x : v) {
        char text[64];  // any "%.6f" of a float of moderate size, and every integer
        format(text, sizeof text, x);
        out.emplace_back(text);
    }
    return out;
}

}  // namespace

std::vector<std::uint32_t> sample_u32(std::uint64_t seed)
{
    datgen::rng r(seed);
    std::vector<std::uint32_t> v(sample_count);
    // The kind is drawn before the value, and each draw advances the generator, so adding or
    // reordering a draw changes all samples after it for the same seed.
    for (auto& x : v) {
        const auto kind = r.below(10);
        // Kinds 0 to 2 give zero, 3 to 6 a small count, and the rest a spread magnitude, which can
        // be zero as well.
        x = kind < 3
                ? 0
                : (kind < 7 ? static_cast<std::uint32_t>(r.range(1, 1000)) : static_cast<std::uint32_t>(spread(r, 32)));
    }
    return v;
}

std::vector<std::int32_t> sample_i32(std::uint64_t seed)
{
    datgen::rng r(seed);
    std::vector<std::int32_t> v(sample_count);
    for (auto& x : v) {
        const auto kind = r.below(10);
        // At most 31 bits, so the magnitude stops at 2^31 - 1 and both signs fit in 32 bits; the
        // lowest std::int32_t is never produced.
        const std::int64_t magnitude = kind < 3 ? 0 : (kind < 7 ? r.range(1, 5000) : spread(r, 31));
        // The sign is drawn for zeros too, where it has no effect on the value.
        x = static_cast<std::int32_t>(r.chance(30) ? -magnitude : magnitude);
    }
    return v;
}

std::vector<float> sample_float(std::uint64_t seed)
{
    datgen::rng r(seed);
    std::vector<float> v(sample_count);
    for (auto& x : v) {
        const auto kind = r.below(10);
        // In steps of 1/64 these ranges are -100 to 100 and -100000 to 100000.
        const std::int64_t k = kind < 3 ? 0 : (kind < 8 ? r.range(-6400, 6400) : r.range(-6400000, 6400000));
        // Exact throughout: k stays below 2^24, so it fits a float's mantissa, and 64 is a power
        // of two. As 1/64 is 0.015625, six decimals print every sample without rounding, and the
        // cells read back to the same floats.
        x = static_cast<float>(k) / 64.0f;
    }
    return v;
}

std::vector<std::string> cells_u32(const std::vector<std::uint32_t>& v)
{
    return format_all(v, [](char* t, std::size_t n, std::uint32_t x) { std::snprintf(t, n, "%u", x); });
}

std::vector<std::string> cells_i32(const std::vector<std::int32_t>& v)
{
    return format_all(v, [](char* t, std::size_t n, std::int32_t x) { std::snprintf(t, n, "%d", x); });
}

std::vector<std::string> cells_hex(const std::vector<std::uint32_t>& v)
{
    return format_all(v, [](char* t, std::size_t n, std::uint32_t x) { std::snprintf(t, n, "%X", x); });
}

std::vector<std::string> cells_float(const std::vector<float>& v)
{
    return format_all(v, [](char* t, std::size_t n, float x) { std::snprintf(t, n, "%.6f", static_cast<double>(x)); });
}

std::size_t total_bytes(const std::vector<std::string>& cells)
{
    // Counts the characters of the cells alone, without separators or terminating nulls.
    std::size_t n = 0;
    for (const auto& c : cells)
        n += c.size();
    return n;
}

}  // namespace micro
