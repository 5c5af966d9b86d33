// Conversion of UTF-16 and 8-bit DAT text through the character maps, and the
// counters and statistics of a run.
#include "char_stats.h"

#include <array>
#include <bit>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "char_maps.h"
#include "run.h"

namespace disasm {

namespace {

void count_unknown(char_stats& s, unsigned u)
{
    ++s.unknown_per_unit[u];
    s.counted_groups[u / unit_group / 64] |= std::uint64_t{1} << (u / unit_group % 64);
}

// Calls each(g) for every group g that holds a count, in increasing order.
template <typename Each>
void for_counted_groups(const char_stats& s, Each each)
{
    for (std::size_t w = 0; w < std::size(s.counted_groups); ++w) {
        for (std::uint64_t bits = s.counted_groups[w]; bits != 0; bits &= bits - 1)
            each(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
    }
}

// 1 for the bytes that the maps turn into tab, line feed and carriage return
// (also the low bytes of those UTF-16 units); a look-up costs the per-byte
// loops less than three comparisons.
constexpr std::array<std::uint8_t, 256> make_stand_in_bytes()
{
    std::array<std::uint8_t, 256> t{};
    t[0xAB] = t[0xAC] = t[0xBB] = 1;
    return t;
}
constexpr std::array<std::uint8_t, 256> stand_in_bytes = make_stand_in_bytes();

// Local tallies, so the hot loops do not write globals through char pointers
// that might alias them.
struct tally {
    std::int64_t tabs = 0;
    std::int64_t crs = 0;
    std::int64_t lfs = 0;
    std::int64_t stand_ins = 0;

    void control(unsigned c)
    {
        tabs += c == 9;
        lfs += c == 10;
        crs += c == 13;
    }
    void add_to(char_counters& counters) const
    {
        counters.tabs += tabs;
        counters.crs += crs;
        counters.lfs += lfs;
        counters.stand_ins += stand_ins;
    }
};

#if defined(__SSE2__)
// The units that may need more than their own low byte, as 16-bit lanes of
// all ones: those above 00FF (the map, and the unknown count), those below
// 000E (tab, line feed, carriage return and the NUL that ends the text), and
// 00A0 to 00BF, which hold the four that the map moves or that count as
// stand-ins (A0, AB, AC, BB). The rest of that block is looked at for
// nothing, which is rare in text and costs less than four comparisons.
__m128i units_to_look_at(__m128i v)
{
    // u - 14 above F1 (wrapping) is u below 14 or above FF: the saturating
    // difference is zero only for the units in between.
    __m128i shifted = _mm_sub_epi16(v, _mm_set1_epi16(14));
    __m128i inside = _mm_cmpeq_epi16(_mm_subs_epu16(shifted, _mm_set1_epi16(0xF1)), _mm_setzero_si128());
    __m128i block = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFFE0))), _mm_set1_epi16(0xA0));
    return _mm_or_si128(_mm_andnot_si128(inside, _mm_set1_epi16(-1)), block);
}

// One bit per unit for the 16 units of a and b: bit j for unit j.
unsigned units_needing_a_look(__m128i a, __m128i b)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(units_to_look_at(a), units_to_look_at(b))));
}

// The bytes of v that the byte map moves, that count, or the NUL, with the
// same shortcuts: below 14, and A0 to BF.
int bytes_needing_a_look(__m128i v)
{
    __m128i low = _mm_cmpeq_epi8(_mm_subs_epu8(v, _mm_set1_epi8(13)), _mm_setzero_si128());
    __m128i block = _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xE0))),
                                   _mm_set1_epi8(static_cast<char>(0xA0)));
    return _mm_movemask_epi8(_mm_or_si128(low, block));
}
#endif

}  // namespace

void reset_char_conversion(char_stats& stats)
{
    stats.counters = {};
    for_counted_groups(stats, [&](std::size_t g) {
        std::memset(stats.unknown_per_unit + g * unit_group, 0, unit_group * sizeof *stats.unknown_per_unit);
    });
    std::memset(stats.counted_groups, 0, sizeof stats.counted_groups);
}

std::size_t convert_wide(char* dest, const std::uint8_t* src, std::size_t k, char_stats& stats)
{
    if (k == 0)
        return 0;
    std::size_t nul = k;  // the first NUL unit, which ends the shown text
    tally t;
    std::int64_t unknown = 0;
    auto unit_at = [src](std::size_t i) {
        return static_cast<unsigned>(src[2 * i]) | static_cast<unsigned>(src[2 * i + 1]) << 8;
    };
    // Through the map, with its counts: in order, so the first NUL is found.
    auto look_at = [&](std::size_t i) {
        unsigned u = unit_at(i);
        dest[i] = static_cast<char>(ddf::wide_map[u]);
        if (u < 14) {
            t.control(u);
            if (u == 0 && nul == k)
                nul = i;
        } else if (u > 0xFF) {
            if (!ddf::is_known_unit(static_cast<std::uint16_t>(u))) {
                ++unknown;
                count_unknown(stats, u);
            }
        } else {
            t.stand_ins += stand_in_bytes[u];
        }
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    // Every unit is narrowed to its low byte, then the few that need the map
    // or a count are looked at one by one: a text with some punctuation or
    // non-Latin letters keeps the plain units' speed.
    for (; i + 16 <= k; i += 16) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * i + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), _mm_packus_epi16(a, b));
        for (unsigned bits = units_needing_a_look(a, b); bits != 0; bits &= bits - 1)
            look_at(i + static_cast<std::size_t>(std::countr_zero(bits)));
    }
    if (i + 8 <= k) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * i));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dest + i), _mm_packus_epi16(v, v));
        for (unsigned bits = units_needing_a_look(v, v) & 0xFF; bits != 0; bits &= bits - 1)
            look_at(i + static_cast<std::size_t>(std::countr_zero(bits)));
        i += 8;
    }
#endif
    for (; i < k; ++i)
        look_at(i);
    t.add_to(stats.counters);
    stats.counters.unknown_total += unknown;
    ++stats.counters.wide_strings;
    return nul;
}

std::size_t convert_bytes(char* dest, const std::uint8_t* src, std::size_t k, char_stats& stats)
{
    std::size_t nul = k;  // the first NUL, which ends the shown text
    tally t;
    auto look_at = [&](std::size_t i) {
        unsigned b = src[i];
        dest[i] = static_cast<char>(ddf::byte_map[b]);
        if (b < 14) {
            t.control(b);
            if (b == 0 && nul == k)
                nul = i;
        }
        t.stand_ins += stand_in_bytes[b];
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    // Copied as they are, then the bytes that the map moves or that count
    // are looked at one by one.
    for (; i + 16 <= k; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), v);
        for (unsigned bits = static_cast<unsigned>(bytes_needing_a_look(v)); bits != 0; bits &= bits - 1)
            look_at(i + static_cast<std::size_t>(std::countr_zero(bits)));
    }
    if (i + 8 <= k) {
        __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + i));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dest + i), v);
        for (unsigned bits = static_cast<unsigned>(bytes_needing_a_look(v)) & 0xFF; bits != 0; bits &= bits - 1)
            look_at(i + static_cast<std::size_t>(std::countr_zero(bits)));
        i += 8;
    }
#endif
    for (; i < k; ++i)
        look_at(i);
    t.add_to(stats.counters);
    return nul;
}

std::uint64_t unknown_count(const char_stats& stats, std::uint16_t u)
{
    return stats.unknown_per_unit[u];
}

void print_char_statistics(ddf::run& r, const char_stats& stats)
{
    const char_counters& c = stats.counters;
    ddf::msg(r, "Record M/T soft:  %d / %d\n", c.max_mesh, c.max_tex);
    ddf::msg(r, "Record MAT soft:  %d\n", c.max_mat);
    ddf::msg(r, "Record ASCF len:  %d\n", c.max_ascf_len);
    ddf::msg(r, "Record UNI len:   %d\n\n", c.max_unicode_len);
    ddf::msg(r, "Tabs subst. :  %lld\n", static_cast<long long>(c.tabs));
    ddf::msg(r, "CRs subst.  :  %lld\n", static_cast<long long>(c.crs));
    ddf::msg(r, "NLs subst.  :  %lld\n", static_cast<long long>(c.lfs));
    ddf::msg(r, "UNK convs.  :  %lld\n", static_cast<long long>(c.unknown_total));
    ddf::msg(r, "UNI convs.  :  %lld\n\n", static_cast<long long>(c.wide_strings));
    if (c.unknown_total == 0)
        return;
    ddf::msg_line(r, "Following unknown unicode characters were found and replaced by '-' :\n");
    for_counted_groups(stats, [&](std::size_t g) {
        for (std::size_t u = g * unit_group; u < (g + 1) * unit_group; ++u) {
            if (stats.unknown_per_unit[u] != 0)
                ddf::msg(r, "0x%zX (%llu)\n", u, static_cast<unsigned long long>(stats.unknown_per_unit[u]));
        }
    });
    ddf::msg(r, "\n");
}

}  // namespace disasm
