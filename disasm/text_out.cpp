// Growth of the row text and the hexadecimal and float formats.
#include "text_out.h"

#include <cstring>
#include <utility>

namespace disasm {

void text_out::grow(std::size_t n)
{
    std::size_t want = used_ + n;
    std::size_t size = capacity_ < 4096 ? 4096 : capacity_;
    while (size < want)
        size *= 2;
    std::unique_ptr<char[]> grown(new char[size]);
    if (used_ != 0)
        std::memcpy(grown.get(), buf_.get(), used_);
    buf_ = std::move(grown);
    capacity_ = size;
}

void text_out::put_hex(std::uint32_t v)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    // Digits from the bit length: v | 1 gives 0 its one digit.
    const int n = (35 - std::countl_zero(v | 1)) / 4;
    char* p = room(8);
    for (int i = n - 1; i >= 0; --i) {
        p[i] = digits[v & 0xF];
        v >>= 4;
    }
    advance(static_cast<std::size_t>(n));
}

namespace {

constexpr std::uint64_t micro = 1000000;  // 10^6: six decimals
constexpr int max_fast_shift = 19;        // larger exponents go to to_chars: (2^24 << 19) * 10^6 < 2^63
// Biased exponent of 16. From 16 up a float's half spacing (2^-20 and more)
// exceeds the 5e-7 that six decimals may be off by, so "%.6f" always reads
// back to the same float; below it the spacing is finer and it may not.
constexpr std::uint32_t exact_fixed_biased = 127 + 4;

// The one float magnitude whose shortest text reads back wrong (see put_shortest).
constexpr std::uint32_t double_rounding_victim = 0x15AE43FD;

// Whether the six-decimal text of scaled / 10^6 gives back the float of
// these bits when the table is read: the reader divides the digits, an exact
// double below 16 * 10^6, by 10^6 once, correctly rounded, then narrows to
// float, and so does this check. "-0.000000" reads back as -0.0.

bool fixed_reads_back(std::uint64_t scaled, bool negative, std::uint32_t bits)
{
    double back = static_cast<double>(scaled) / static_cast<double>(micro);
    float f = static_cast<float>(negative ? -back : back);
    std::uint32_t back_bits;
    std::memcpy(&back_bits, &f, sizeof back_bits);
    return back_bits == bits;
}

// Whether the six-decimal text reads back as v, from its distance off to v
// in units of 2^-shift / 10^6, where v's spacing to both neighbours is 10^6
// units: a distance under half of that reads back, one over it does not.
// The reader's rounding through double moves the text by less than 0.002
// units, so only an exact half, or a power of two (whose lower neighbour is
// nearer), needs the reader's own arithmetic.
bool fixed_text_reads_back(std::uint64_t scaled, std::uint64_t off, bool negative, std::uint32_t bits)
{
    constexpr std::uint64_t half_spacing = micro / 2;
    const bool power_of_two = (bits & 0x7FFFFF) == 0 && ((bits >> 23) & 0xFF) > 1;
    if (!power_of_two && off != half_spacing)
        return off < half_spacing;
    return fixed_reads_back(scaled, negative, bits);
}

}  // namespace

void text_out::put_shortest(float v)
{
    // The shortest text that a correctly rounded float reader takes back,
    // "0.33333334" or "1e-07". Ours reads through double, and checked over all
    // 2^32 patterns that double rounding moves exactly one magnitude: the
    // shortest "7.038531e-26" lies so near the midpoint to its neighbour
    // that it reads back as the neighbour. One more digit reads back right.
    char* p = room(number_room);
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    std::to_chars_result r = (bits & 0x7FFFFFFFu) == double_rounding_victim
                                 ? std::to_chars(p, p + number_room, v, std::chars_format::scientific, 7)
                                 : std::to_chars(p, p + number_room, v);
    advance(static_cast<std::size_t>(r.ptr - p));
}

void text_out::put_float(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bool negative = (bits >> 31) != 0;
    std::uint32_t biased = (bits >> 23) & 0xFF;
    std::uint32_t fraction = bits & 0x7FFFFF;
    if (biased == 0xFF) {
        if (fraction != 0)
            put(negative ? "-nan" : "nan");
        else
            put(negative ? "-inf" : "inf");
        return;
    }
    // v = m * 2^e exactly; scaled = v * 10^6 rounded to nearest, ties to even,
    // which is what "%.6f" prints. Products stay below 2^63.
    std::uint64_t m = biased == 0 ? fraction : (fraction | 0x800000u);
    int e = biased == 0 ? -149 : static_cast<int>(biased) - 150;
    std::uint64_t scaled;
    // Distance of the six-decimal text from v, in units of 2^-shift / 10^6
    // (for e < 0 only): |scaled * 2^shift - m * 10^6|.
    std::uint64_t off = 0;
    if (e >= 0) {
        if (e > max_fast_shift) {
            // The largest float has 39 digits before the point: sign, 39, point, 6.
            static_assert(number_room >= 1 + 39 + 1 + 6);
            char* p = room(number_room);
            auto r = std::to_chars(p, p + number_room, static_cast<double>(v), std::chars_format::fixed, 6);
            advance(static_cast<std::size_t>(r.ptr - p));
            return;
        }
        scaled = (m << e) * micro;
    } else {
        int shift = -e;
        std::uint64_t product = m * micro;  // below 2^44
        if (shift >= 64) {
            scaled = 0;  // below 2^44 / 2^64: far under one half
            off = product;
        } else {
            scaled = product >> shift;
            std::uint64_t rest = product & ((std::uint64_t{1} << shift) - 1);
            std::uint64_t half = std::uint64_t{1} << (shift - 1);
            off = rest;
            if (rest > half || (rest == half && (scaled & 1) != 0)) {
                ++scaled;
                off = (std::uint64_t{1} << shift) - rest;
            }
        }
    }
    if (biased < exact_fixed_biased && !fixed_text_reads_back(scaled, off, negative, bits)) {
        put_shortest(v);
        return;
    }
    char* p = room(number_room);
    char* q = p;
    if (negative)
        *q++ = '-';
    const std::uint64_t whole = scaled / micro;
    q = whole <= UINT32_MAX ? write_decimal(q, static_cast<std::uint32_t>(whole))
                            : std::to_chars(q, p + number_room, whole).ptr;
    *q++ = '.';
    // Three independent pairs of digits instead of a chain of six divisions.
    std::uint32_t decimals = static_cast<std::uint32_t>(scaled % micro);
    std::memcpy(q, digit_pairs + 2 * (decimals / 10000), 2);
    std::memcpy(q + 2, digit_pairs + 2 * (decimals / 100 % 100), 2);
    std::memcpy(q + 4, digit_pairs + 2 * (decimals % 100), 2);
    advance(static_cast<std::size_t>(q + 6 - p));
}

}  // namespace disasm
