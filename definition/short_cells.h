// The short number cells that make up most tables (plain decimals, plain hex
// digits, fixed-point floats) read in the same pass that finds where the cell
// ends. Each reader accepts only texts that number_cell accepts, with the same
// bits; anything else, however valid, is left to number_cell, which also says
// why a text is refused. Inline: the assembler's row reader calls one of these
// for nearly every cell.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cell_rules.h"
#include "field_table.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ddf {

namespace short_cell_detail {

// Powers of ten that a double holds exactly: a mantissa below 2^53 divided
// by one of them is rounded once, correctly, as strtod would round it.
inline constexpr double exact_powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
inline constexpr std::uint64_t integer_powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
inline constexpr std::size_t max_float_digits = 15;    // keeps the mantissa below 2^53
inline constexpr std::size_t max_decimal_digits = 10;  // every 32-bit magnitude has at most ten
inline constexpr std::size_t max_hex_digits = 8;

inline bool ends_cell(char c)
{
    return c == '\t' || c == '\n' || c == '\r';
}

inline unsigned digit_of(char c)
{
    return static_cast<unsigned>(static_cast<unsigned char>(c)) - static_cast<unsigned>('0');
}

inline int hex_digit_of(char c)
{
    unsigned d = digit_of(c);
    if (d <= 9)
        return static_cast<int>(d);
    unsigned l = (static_cast<unsigned>(static_cast<unsigned char>(c)) | 0x20u) - static_cast<unsigned>('a');
    return l < 6 ? static_cast<int>(l + 10) : -1;
}

// The digits of a cell read a word at a time: eight bytes in one load, the
// first byte that is no digit found by a mask, the digits summed by three
// multiplications. Needs the little-endian byte order, where the first byte
// in memory is the word's lowest.
inline constexpr std::uint64_t ones = 0x0101010101010101ull;

inline std::uint64_t load_word(const char* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// High bit of each byte of x that is not zero; no carry crosses a byte.
inline std::uint64_t nonzero_bytes(std::uint64_t x)
{
    return (((x & (0x7F * ones)) + 0x7F * ones) | x) & (0x80 * ones);
}

// Bit k set when p[k] is a decimal digit, for k from 0 to 15: one compare of
// sixteen bytes with SSE2, byte by byte elsewhere.
inline unsigned digit_mask_bytes(const char* p)
{
    unsigned mask = 0;
    for (unsigned k = 0; k < 16; ++k)
        if (digit_of(p[k]) <= 9)
            mask |= 1u << k;
    return mask;
}

inline unsigned digit_mask(const char* p)
{
#if defined(__SSE2__)
    // Signed compares: bytes above 127 are below '0'.
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
    return static_cast<unsigned>(_mm_movemask_epi8(digit));
#else
    return digit_mask_bytes(p);
#endif
}

// Digits from bit `from` of a digit mask on (at most 16 - from).
inline std::size_t digits_from(unsigned mask, std::size_t from)
{
    return static_cast<std::size_t>(std::countr_one(mask >> from));
}

// The value of the first n digits of w (n from 0 to 8).
inline std::uint64_t digits_value(std::uint64_t w, std::size_t n)
{
    // Moved to the top of the word, the digits have zeros before them. Two
    // shifts, so that no digit (n = 0) shifts everything out, without a
    // branch.
    const unsigned half = static_cast<unsigned>(4 * (8 - n));
    std::uint64_t v = (w & (0x0F * ones)) << half << half;
    v = (v * 2561) >> 8 & 0x00FF00FF00FF00FFull;
    v = (v * 6553601) >> 16 & 0x0000FFFF0000FFFFull;
    return (v * 42949672960001ull) >> 32;
}

// Hex digits at the start of w (0 to 8): a byte is one when it is a digit,
// or when, with its case bit set, it lies in 'a' to 'f' (0x61 to 0x66):
// then adding 0x19 and adding 0x0F both give a high nibble of 7. A byte
// above 0xE6 may carry into the byte after it, but is itself no digit, so
// the first such byte is exact.
inline std::size_t leading_hex_digits(std::uint64_t w)
{
    const std::uint64_t high = 0xF0 * ones;
    std::uint64_t not_digit = ((w & high) ^ (0x30 * ones)) | (((w + 0x06 * ones) & high) ^ (0x30 * ones));
    std::uint64_t l = w | (0x20 * ones);
    std::uint64_t not_letter =
        (((l + 0x19 * ones) & high) ^ (0x70 * ones)) | (((l + 0x0F * ones) & high) ^ (0x70 * ones));
    std::uint64_t marks = nonzero_bytes(not_digit) & nonzero_bytes(not_letter);
    return marks == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

// The value of the first n hex digits of w (n from 1 to 8).
inline std::uint32_t hex_value(std::uint64_t w, std::size_t n)
{
    // A digit's low nibble is its value; a letter's is its value less 9.
    std::uint64_t letters = (w & (0x40 * ones)) >> 6;
    std::uint64_t v = ((w & (0x0F * ones)) + letters * 9) << (8 * (8 - n));
    // Nibbles paired into bytes, bytes into 16 bits, then into 32.
    v = ((v << 4) | (v >> 8)) & 0x00FF00FF00FF00FFull;
    v = ((v << 8) | (v >> 16)) & 0x0000FFFF0000FFFFull;
    return static_cast<std::uint32_t>((v << 16) | (v >> 32));
}

// Bytes a word reader may load past the start of a cell: a sign and the
// sixteen bytes of a digit mask, or two words of digits, a point and the
// byte that ends the cell.
inline constexpr std::size_t word_reach = 19;

inline constexpr bool words_work = std::endian::native == std::endian::little;

// The value of n decimal digits at p (n from 0 to 10).
inline std::uint64_t decimal_value(const char* p, std::size_t n)
{
    if (n <= 8)
        return digits_value(load_word(p), n);
    return digits_value(load_word(p), n - 8) * 100000000u + digits_value(load_word(p + n - 8), 8);
}

// The bits of a decimal magnitude m (with its sign) for a cell of type, as
// number_cell gives them; false when they do not fit.
template <field_type type>
inline bool decimal_bits(std::uint64_t m, bool negative, std::uint32_t& bits)
{
    if constexpr (type == T_UINT) {
        if (m > 0xFFFFFFFFull)
            return false;
        bits = negative ? 0u - static_cast<std::uint32_t>(m) : static_cast<std::uint32_t>(m);
    } else if constexpr (type == T_INT) {
        if (m > (negative ? 2147483648ull : 2147483647ull))
            return false;
        bits = negative ? 0u - static_cast<std::uint32_t>(m) : static_cast<std::uint32_t>(m);
    } else if constexpr (type == T_CNTR) {
        if (m > max_cntr_cell || (negative && m != 0))
            return false;
        bits = static_cast<std::uint32_t>(m);
    } else {
        if (m > static_cast<std::uint64_t>(negative ? -min_byte_cell : max_byte_cell))
            return false;
        bits = (negative ? 0u - static_cast<std::uint32_t>(m) : static_cast<std::uint32_t>(m)) & 0xFFu;
    }
    return true;
}

// The decimal cell whose digits start at d, after a sign when negative, read
// as one block: the digits, then the byte that must end the cell. Needs
// word_reach bytes from d.
template <field_type type>
[[gnu::always_inline]] inline bool decimal_block(const char* d, bool negative, std::size_t& len, std::uint32_t& bits)
{
    const std::size_t n = digits_from(digit_mask(d), 0);
    if (n > max_decimal_digits || !ends_cell(d[n]) || (negative && n == 0))
        return false;
    if (!decimal_bits<type>(decimal_value(d, n), negative, bits))
        return false;
    len = n + (negative ? 1 : 0);
    return true;
}

template <field_type type>
[[gnu::noinline]] bool signed_decimal_block(const char* d, std::size_t& len, std::uint32_t& bits)
{
    return decimal_block<type>(d, true, len, bits);
}

}  // namespace short_cell_detail

// Reads the cell of a field of type at p, of which avail bytes may be read:
// when the cell is short and plain and its tab, CR or LF lies within avail,
// sets len to the cell's length (without that byte), bits as number_cell
// would, and returns true. Returns false for any other text, leaving len and
// bits unspecified: the caller then cuts the cell and asks number_cell.
template <field_type type>
inline bool short_number_cell(const char* p, std::size_t avail, std::size_t& len, std::uint32_t& bits)
{
    using namespace short_cell_detail;
    std::size_t i = 0;
    if constexpr (type == T_HEX || type == T_CHEX) {
        // No sign and no 0x: those take the long way.
        std::uint32_t m = 0;
        if (words_work && avail >= word_reach) {
            std::uint64_t w = load_word(p);
            i = leading_hex_digits(w);
            if (i == 8 && hex_digit_of(p[8]) >= 0)
                return false;
            m = i == 0 ? 0 : hex_value(w, i);
        } else {
            for (; i < avail; ++i) {
                int h = hex_digit_of(p[i]);
                if (h < 0)
                    break;
                if (i == max_hex_digits)
                    return false;
                m = m * 16 + static_cast<std::uint32_t>(h);
            }
        }
        if (i == avail || !ends_cell(p[i]))
            return false;
        if (type == T_CHEX && m > max_chex_cell)
            return false;
        bits = m;
        len = i;
        return true;
    } else if constexpr (type == T_FLOAT) {
        if (words_work && avail >= 1 + word_reach) {
            // The whole part and the fraction, at most seven digits each.
            const bool negative = p[0] == '-';
            const char* d = p + (negative ? 1 : 0);
            const unsigned mask = digit_mask(d);
            const std::size_t whole = digits_from(mask, 0);
            if (whole > 7)
                return false;
            std::uint64_t m;
            std::size_t frac = 0;
            std::size_t end = whole;
            if (d[whole] == '.') {
                frac = digits_from(mask, whole + 1);
                if (frac > 7)
                    return false;
                end = whole + 1 + frac;
                // The digits without the point: the whole part from the
                // first word, the fraction from the word one byte on.
                const std::size_t digits = whole + frac;
                const std::uint64_t before_point = (std::uint64_t{1} << (8 * whole)) - 1;
                const std::uint64_t first = (load_word(d) & before_point) | (load_word(d + 1) & ~before_point);
                m = digits <= 8 ? digits_value(first, digits)
                                : digits_value(first, 8) * integer_powers[digits - 8] +
                                      digits_value(load_word(d + 9), digits - 8);
            } else {
                m = digits_value(load_word(d), whole);
            }
            if (!ends_cell(d[end]))
                return false;
            if (whole + frac == 0) {
                // Only the empty cell, which is 0; "-" or "." alone is no number.
                if (end != 0 || negative)
                    return false;
                bits = 0;
                len = 0;
                return true;
            }
            // Below 10^14: exact as a signed 64-bit number and as a double.
            double v = static_cast<double>(static_cast<std::int64_t>(m)) / exact_powers[frac];
            if (negative)
                v = -v;
            // Fourteen digits lie far inside float's range: the cast is defined.
            const float f = static_cast<float>(v);
            std::memcpy(&bits, &f, sizeof bits);
            len = end + (negative ? 1 : 0);
            return true;
        }
        const bool negative = avail > 0 && p[0] == '-';
        i = negative ? 1 : 0;
        std::uint64_t m = 0;
        std::size_t digits = 0;
        std::size_t point = 0;
        bool has_point = false;
        for (; i < avail; ++i) {
            unsigned d = digit_of(p[i]);
            if (d <= 9) {
                if (digits == max_float_digits)
                    return false;
                m = m * 10 + d;
                ++digits;
            } else if (p[i] == '.' && !has_point) {
                has_point = true;
                point = digits;
            } else {
                break;
            }
        }
        if (i == avail || !ends_cell(p[i]))
            return false;
        if (digits == 0) {
            // Only the empty cell, which is 0; "-" or "." alone is no number.
            if (i != 0)
                return false;
            bits = 0;
            len = 0;
            return true;
        }
        double d = static_cast<double>(m) / exact_powers[has_point ? digits - point : 0];
        if (negative)
            d = -d;
        // At most 15 digits lie far inside float's range: the cast is defined.
        const float f = static_cast<float>(d);
        std::memcpy(&bits, &f, sizeof bits);
        len = i;
        return true;
    } else {
        static_assert(type == T_UINT || type == T_INT || type == T_UCHAR || type == T_CHAR || type == T_CNTR,
                      "a number type");
        if (words_work && avail >= 1 + word_reach) {
            // A UINT or CNTR is nearly always written without a sign: one
            // with a sign is read out of line.
            if constexpr (type == T_UINT || type == T_CNTR) {
                if (p[0] != '-')
                    return decimal_block<type>(p, false, len, bits);
                return signed_decimal_block<type>(p + 1, len, bits);
            } else {
                const bool negative = p[0] == '-';
                return decimal_block<type>(p + (negative ? 1 : 0), negative, len, bits);
            }
        }
        const bool negative = avail > 0 && p[0] == '-';
        i = negative ? 1 : 0;
        const std::size_t first = i;
        std::uint64_t m = 0;  // ten digits stay far below 2^64
        for (; i < avail; ++i) {
            unsigned d = digit_of(p[i]);
            if (d > 9)
                break;
            if (i - first == max_decimal_digits)
                return false;
            m = m * 10 + d;
        }
        if (i == avail || !ends_cell(p[i]) || (negative && i == first))
            return false;
        if (!decimal_bits<type>(m, negative, bits))
            return false;
        len = i;
        return true;
    }
}

}  // namespace ddf
