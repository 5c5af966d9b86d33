// Exact "%.6f" of a float (see fixed6.h). A finite float is m * 2^e with m
// below 2^24; v * 10^6 is then m * 10^6 * 2^e, an integer shifted by e, so
// rounding needs only the bits shifted out.
#include "fixed6.h"

#include <bit>
#include <charconv>
#include <cstdint>

namespace micro {

namespace {

constexpr int fast_max_exponent = 16;  // m * 2^e below 2^40: integer part fits in 64 bits with room

constexpr char digit_pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// Writes the decimal digits of v at out; returns their number (at most 20).
std::size_t put_decimal(std::uint64_t v, char* out)
{
    char tmp[20];  // the digits of 2^64 - 1
    std::size_t n = 0;
    while (v >= 100) {
        const auto pair = static_cast<std::size_t>(v % 100) * 2;
        v /= 100;
        tmp[19 - n++] = digit_pairs[pair + 1];
        tmp[19 - n++] = digit_pairs[pair];
    }
    if (v >= 10) {
        tmp[19 - n++] = digit_pairs[v * 2 + 1];
        tmp[19 - n++] = digit_pairs[v * 2];
    } else {
        tmp[19 - n++] = static_cast<char>('0' + v);
    }
    for (std::size_t i = 0; i < n; ++i)
        out[i] = tmp[20 - n + i];
    return n;
}

std::size_t fallback(float v, char* out)
{
    const auto r = std::to_chars(out, out + fixed6_room, static_cast<double>(v), std::chars_format::fixed, 6);
    return static_cast<std::size_t>(r.ptr - out);
}

}  // namespace

std::size_t format_fixed6(float v, char* out)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    const bool negative = (bits >> 31) != 0;
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    std::uint64_t m = bits & 0x7FFFFF;
    int e;
    if (biased == 0xFF)
        return fallback(v, out);
    if (biased == 0) {
        e = -149;  // subnormal: no implicit bit
    } else {
        m |= 0x800000;
        e = biased - 150;
    }
    if (e > fast_max_exponent)
        return fallback(v, out);

    // scaled = round_half_even(m * 10^6 * 2^e); m * 10^6 is below 2^44.
    std::uint64_t scaled;
    const std::uint64_t n = m * 1000000;
    if (e >= 0) {
        scaled = n << e;  // below 2^60
    } else if (e > -64) {
        const int shift = -e;
        const std::uint64_t q = n >> shift;
        const std::uint64_t rem = n & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        scaled = q + ((rem > half || (rem == half && (q & 1))) ? 1 : 0);
    } else {
        scaled = 0;  // below 2^44 / 2^64: far under one half
    }

    std::size_t len = 0;
    if (negative)
        out[len++] = '-';
    len += put_decimal(scaled / 1000000, out + len);
    out[len++] = '.';
    std::uint64_t frac = scaled % 1000000;
    for (int k = 5; k >= 0; --k) {
        out[len + static_cast<std::size_t>(k)] = static_cast<char>('0' + frac % 10);
        frac /= 10;
    }
    return len + 6;
}

}  // namespace micro
