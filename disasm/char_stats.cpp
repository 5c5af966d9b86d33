// Conversion of UTF-16 and 8-bit DAT text through the character maps, and the
// counters and statistics of a run.
#include "char_stats.h"

#include <cstring>

#include "char_maps.h"
#include "messages.h"

namespace disasm {

char_counters counters;

namespace {

constexpr std::size_t unit_count = 65536;  // UTF-16 code units, one counter each

std::uint64_t unknown_per_unit[unit_count];

// Local tallies, so the hot loops do not write globals through char pointers
// that might alias them.
struct tally {
    std::int64_t tabs = 0;
    std::int64_t crs = 0;
    std::int64_t lfs = 0;

    void control(unsigned c)
    {
        tabs += c == 9;
        lfs += c == 10;
        crs += c == 13;
    }
    void add_to_counters() const
    {
        counters.tabs += tabs;
        counters.crs += crs;
        counters.lfs += lfs;
    }
};

}  // namespace

void reset_char_conversion()
{
    ddf::build_wide_map();
    ddf::build_byte_map();
    std::memset(&counters, 0, sizeof counters);
    std::memset(unknown_per_unit, 0, sizeof unknown_per_unit);
}

void convert_wide(char* dest, const std::uint8_t* src, std::size_t k)
{
    if (k == 0)
        return;
    tally t;
    std::int64_t unknown = 0;
    for (std::size_t i = 0; i < k; ++i) {
        unsigned u = static_cast<unsigned>(src[2 * i]) | static_cast<unsigned>(src[2 * i + 1]) << 8;
        dest[i] = static_cast<char>(ddf::wide_map[u]);
        if (u < 14) {
            t.control(u);
        } else if (u > 0xFF && !ddf::is_known_unit(static_cast<std::uint16_t>(u))) {
            ++unknown;
            ++unknown_per_unit[u];
        }
    }
    t.add_to_counters();
    counters.unknown_total += unknown;
    ++counters.wide_strings;
}

void convert_bytes(char* dest, const std::uint8_t* src, std::size_t k)
{
    tally t;
    for (std::size_t i = 0; i < k; ++i) {
        unsigned b = src[i];
        dest[i] = static_cast<char>(ddf::byte_map[b]);
        if (b < 14)
            t.control(b);
    }
    t.add_to_counters();
}

std::uint64_t unknown_count(std::uint16_t u)
{
    return unknown_per_unit[u];
}

void print_char_statistics()
{
    const char_counters& c = counters;
    ddf::msg("Record M/T soft:  %d / %d\n", c.max_mesh, c.max_tex);
    ddf::msg("Record MAT soft:  %d\n", c.max_mat);
    ddf::msg("Record ASCF len:  %d\n", c.max_ascf_len);
    ddf::msg("Record UNI len:   %d\n\n", c.max_unicode_len);
    ddf::msg("Tabs subst. :  %lld\n", static_cast<long long>(c.tabs));
    ddf::msg("CRs subst.  :  %lld\n", static_cast<long long>(c.crs));
    ddf::msg("NLs subst.  :  %lld\n", static_cast<long long>(c.lfs));
    ddf::msg("UNK convs.  :  %lld\n", static_cast<long long>(c.unknown_total));
    ddf::msg("UNI convs.  :  %lld\n\n", static_cast<long long>(c.wide_strings));
    if (c.unknown_total == 0)
        return;
    ddf::msg_line("Following unknown unicode characters were found and replaced by '-' :\n");
    for (std::size_t u = 0; u < unit_count; ++u) {
        if (unknown_per_unit[u] != 0)
            ddf::msg("0x%zX (%llu)\n", u, static_cast<unsigned long long>(unknown_per_unit[u]));
    }
    ddf::msg("\n");
}

}  // namespace disasm
