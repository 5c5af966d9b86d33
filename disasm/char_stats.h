// Character conversion of DAT strings into the table's 8-bit text, with the
// counters it keeps (substitutions, unknown code units, wide strings), the
// maxima the readers raise, and the statistics printed after a good run.
// The maps themselves are built by the definition library (char_maps.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace ddf {
struct run;
}  // namespace ddf

namespace disasm {

// Totals are 64-bit so that no input can wrap them; they print as "%d" would
// for every value that fits 32 bits.
struct char_counters {
    std::int64_t tabs;
    std::int64_t crs;
    std::int64_t lfs;
    // The other way round: 0xBB, 0xAC, 0xAB (or U+00BB, U+00AC, U+00AB),
    // which the maps turn into tab, line feed and carriage return.
    std::int64_t stand_ins;
    std::int64_t unknown_total;
    std::int64_t wide_strings;
    // Maxima raised by the conversion-pass readers.
    std::int32_t max_mesh;
    std::int32_t max_tex;
    std::int32_t max_mat;
    std::int32_t max_ascf_len;
    std::int32_t max_unicode_len;
};

inline constexpr std::size_t utf16_units = 65536;  // code units, one unknown-count each
inline constexpr std::size_t unit_group = 64;      // units whose counts are cleared and shown together

// Everything a run counts about its texts. The conversion owns it for the
// run and hands it to the readers; it must start value-initialised, since
// the reset clears only the groups of per-unit counts that were used.
struct char_stats {
    char_counters counters{};
    std::uint64_t unknown_per_unit[utf16_units]{};
    // One bit per group of unit_group units that holds a count, so that reset
    // and report visit only those: most runs meet no unknown unit at all.
    std::uint64_t counted_groups[utf16_units / unit_group / 64]{};
};

// Clears every counter, the per-unit ones included. The maps the conversion
// goes through are constant tables (ddf::wide_map, ddf::byte_map).
void reset_char_conversion(char_stats& stats);

// Converts k UTF-16LE code units (2k bytes at src) into k bytes at dest,
// counting substitutions and unknown units; a non-empty run counts as one
// wide string. The caller ends the text. Returns the characters before the
// first NUL unit, which ends the text as shown (k when there is none).
std::size_t convert_wide(char* dest, const std::uint8_t* src, std::size_t k, char_stats& stats);

// Maps k 8-bit characters through the byte map, counting substitutions.
// Returns the characters before the first NUL (k when there is none).
std::size_t convert_bytes(char* dest, const std::uint8_t* src, std::size_t k, char_stats& stats);

// How often the unknown code unit u was met.
std::uint64_t unknown_count(const char_stats& stats, std::uint16_t u);

// Prints the statistics lines and, when unknown units were met, their report.
void print_char_statistics(ddf::run& r, const char_stats& stats);

}  // namespace disasm
