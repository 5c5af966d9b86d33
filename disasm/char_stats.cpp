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
constexpr std::size_t chunk_units = 16;  // UTF-16 units (32 bytes) checked at once by the fast path

// Most text is plain: units 000E to 00FF other than the four the map moves
// (00A0, 00AB, 00AC, 00BB). Such units map to their own low byte and count
// nothing, so 16 of them are narrowed at once. Returns false, writing
// nothing, when a unit in the chunk needs the table.
bool narrow_plain_chunk(char* dest, const std::uint8_t* src)
{
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
    __m128i high = _mm_set1_epi16(static_cast<short>(0xFF00));
    __m128i bad = _mm_or_si128(_mm_and_si128(a, high), _mm_and_si128(b, high));
    bad = _mm_xor_si128(_mm_cmpeq_epi16(bad, _mm_setzero_si128()), _mm_set1_epi16(-1));
    for (__m128i v : {a, b}) {
        bad = _mm_or_si128(bad, _mm_cmplt_epi16(v, _mm_set1_epi16(14)));
        for (short special : {0xA0, 0xAB, 0xAC, 0xBB})
            bad = _mm_or_si128(bad, _mm_cmpeq_epi16(v, _mm_set1_epi16(special)));
    }
    if (_mm_movemask_epi8(bad) != 0)
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), _mm_packus_epi16(a, b));
    return true;
}

constexpr std::size_t lane_units = 8;  // UTF-16 units classified at once

// The same test for the 8 units of one lane, for texts shorter than a chunk
// and the ends of longer ones: most texts are a few dozen characters.
bool narrow_plain_lane(char* dest, const std::uint8_t* src)
{
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    __m128i bad = _mm_xor_si128(
        _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF00))), _mm_setzero_si128()),
        _mm_set1_epi16(-1));
    bad = _mm_or_si128(bad, _mm_cmplt_epi16(v, _mm_set1_epi16(14)));
    for (short special : {0xA0, 0xAB, 0xAC, 0xBB})
        bad = _mm_or_si128(bad, _mm_cmpeq_epi16(v, _mm_set1_epi16(special)));
    if (_mm_movemask_epi8(bad) != 0)
        return false;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dest), _mm_packus_epi16(v, v));
    return true;
}

// Bits 2j and 2j+1 are set for each unit j of the 8 at src that is unknown
// (outside 0000-00FF, 2000-206F and 3000-303F); *controls likewise for units
// below 000E, which may be tab, line feed or carriage return, and *stand_ins
// for 00AB, 00AC and 00BB.
int unknown_lanes(const std::uint8_t* src, int* controls, int* stand_ins)
{
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    __m128i zero = _mm_setzero_si128();
    // x <= c for unsigned 16-bit lanes: the saturating difference is zero.
    auto at_most = [&](__m128i x, short c) { return _mm_cmpeq_epi16(_mm_subs_epu16(x, _mm_set1_epi16(c)), zero); };
    __m128i known = at_most(v, 0xFF);
    known = _mm_or_si128(known, at_most(_mm_sub_epi16(v, _mm_set1_epi16(0x2000)), 0x6F));
    known = _mm_or_si128(known, at_most(_mm_sub_epi16(v, _mm_set1_epi16(0x3000)), 0x3F));
    *controls = _mm_movemask_epi8(at_most(v, 13));
    __m128i partners = _mm_setzero_si128();
    for (short special : {0xAB, 0xAC, 0xBB})
        partners = _mm_or_si128(partners, _mm_cmpeq_epi16(v, _mm_set1_epi16(special)));
    *stand_ins = _mm_movemask_epi8(partners);
    return ~_mm_movemask_epi8(known) & 0xFFFF;
}

constexpr std::size_t chunk_bytes = 16;  // 8-bit characters checked at once

// 16 bytes that the byte map leaves alone, that count nothing and that hold
// no NUL (which ends the text) are copied as they are. Returns false, writing nothing, otherwise.
bool copy_plain_bytes(char* dest, const std::uint8_t* src)
{
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    __m128i bad = _mm_setzero_si128();
    for (char special : {'\0', '\t', '\n', '\r', '\xAB', '\xAC', '\xBB'})
        bad = _mm_or_si128(bad, _mm_cmpeq_epi8(v, _mm_set1_epi8(special)));
    if (_mm_movemask_epi8(bad) != 0)
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), v);
    return true;
}

constexpr std::size_t half_chunk_bytes = 8;

// The same for 8 bytes, for short texts and the ends of longer ones.
bool copy_plain_half(char* dest, const std::uint8_t* src)
{
    __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src));
    __m128i bad = _mm_setzero_si128();
    for (char special : {'\0', '\t', '\n', '\r', '\xAB', '\xAC', '\xBB'})
        bad = _mm_or_si128(bad, _mm_cmpeq_epi8(v, _mm_set1_epi8(special)));
    if ((_mm_movemask_epi8(bad) & 0xFF) != 0)
        return false;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dest), v);
    return true;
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
    std::size_t i = 0;
#if defined(__SSE2__)
    while (i + lane_units <= k) {
        if (i + chunk_units <= k && narrow_plain_chunk(dest + i, src + 2 * i)) {
            i += chunk_units;
            continue;
        }
        if (narrow_plain_lane(dest + i, src + 2 * i)) {
            i += lane_units;
            continue;
        }
        {  // a lane that needs the table and the counts
            int controls = 0;
            int stand_ins = 0;
            int unknown_bits = unknown_lanes(src + 2 * i, &controls, &stand_ins);
            for (std::size_t j = 0; j < lane_units; ++j)
                dest[i + j] = static_cast<char>(ddf::wide_map[unit_at(i + j)]);
            for (unsigned bits = static_cast<unsigned>(stand_ins) & 0x5555; bits != 0; bits &= bits - 1)
                ++t.stand_ins;
            // One bit of the two per unit is enough to find it.
            for (unsigned bits = static_cast<unsigned>(controls) & 0x5555; bits != 0; bits &= bits - 1) {
                std::size_t at = i + static_cast<std::size_t>(std::countr_zero(bits)) / 2;
                unsigned u = unit_at(at);
                t.control(u);
                if (u == 0 && nul == k)
                    nul = at;
            }
            for (unsigned bits = static_cast<unsigned>(unknown_bits) & 0x5555; bits != 0; bits &= bits - 1) {
                ++unknown;
                count_unknown(stats, unit_at(i + static_cast<std::size_t>(std::countr_zero(bits)) / 2));
            }
            i += lane_units;
        }
    }
#endif
    for (; i < k; ++i) {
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
    }
    t.add_to(stats.counters);
    stats.counters.unknown_total += unknown;
    ++stats.counters.wide_strings;
    return nul;
}

std::size_t convert_bytes(char* dest, const std::uint8_t* src, std::size_t k, char_stats& stats)
{
    std::size_t nul = k;  // the first NUL, which ends the shown text
    tally t;
    std::size_t i = 0;
    while (i < k) {
        std::size_t end = k;
#if defined(__SSE2__)
        if (i + chunk_bytes <= k && copy_plain_bytes(dest + i, src + i)) {
            i += chunk_bytes;
            continue;
        }
        if (i + half_chunk_bytes <= k && copy_plain_half(dest + i, src + i)) {
            i += half_chunk_bytes;
            continue;
        }
        end = i + half_chunk_bytes < k ? i + half_chunk_bytes : k;
#endif
        for (; i < end; ++i) {
            unsigned b = src[i];
            dest[i] = static_cast<char>(ddf::byte_map[b]);
            if (b < 14) {
                t.control(b);
                if (b == 0 && nul == k)
                    nul = i;
            }
            t.stand_ins += stand_in_bytes[b];
        }
    }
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
