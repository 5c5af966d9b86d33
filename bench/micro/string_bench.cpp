// String conversion of the disassembler: UTF-16 units to the table's bytes
// (with its counters, and a bare map look-up for comparison) and 8-bit texts
// through the byte map (with counters, bare look-up, plain copy). Bytes are
// input bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "char_maps.h"
#include "char_stats.h"
#include "rng.h"
#include "text_gen.h"

namespace {

// 65,536 characters: 131,072 bytes for a UTF-16 sample and 65,536 for the 8-bit one.
constexpr std::size_t text_units = 1 << 16;  // characters of each sample text

// Joins random texts with nothing between them until the sample is full. The constant seed makes
// the sample repeatable, and the character set is the one thing that differs between calls.
std::vector<std::uint8_t> utf16_bytes(datgen::charset cs)
{
    datgen::rng r(5);
    datgen::value_gen g{datgen::gen_kind::text, 200, 400};
    g.cs = cs;
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < 2 * text_units) {
        for (std::uint16_t u : datgen::text16(r, g)) {
            // Low byte first, the order in which wide_lookup_only puts the units together again:
            // 0x0105 is stored as 05 01.
            bytes.push_back(static_cast<std::uint8_t>(u));
            bytes.push_back(static_cast<std::uint8_t>(u >> 8));
        }
    }
    // The last text usually runs past the target, so the surplus is cut. The length is even, which
    // keeps the last unit whole.
    bytes.resize(2 * text_units);
    return bytes;
}

std::vector<std::uint8_t> bytes8()
{
    datgen::rng r(6);
    datgen::value_gen g{datgen::gen_kind::text, 200, 400};
    g.cs = datgen::charset::ctrl8;
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < text_units) {
        const std::string t = datgen::text8(r, g);
        bytes.insert(bytes.end(), t.begin(), t.end());
    }
    bytes.resize(text_units);
    return bytes;
}

const std::vector<std::uint8_t> latin_text = utf16_bytes(datgen::charset::clean16);
const std::vector<std::uint8_t> mixed_text = utf16_bytes(datgen::charset::wide_mixed);
const std::vector<std::uint8_t> ascf_text = bytes8();
disasm::char_stats stats;  // what the conversions count
// The comma operator makes the call for its effect and then yields true, which turns it into an
// initialiser that runs before main. It must stay below stats, which it uses.
const bool maps_ready = (disasm::reset_char_conversion(stats), true);

// The output buffer is allocated outside the timed loop and has room for one byte per input
// character. The shared stats object is not reset between iterations.
void wide_convert(benchmark::State& state, const std::vector<std::uint8_t>& src)
{
    std::vector<char> dest(text_units);
    for (auto _ : state) {
        disasm::convert_wide(dest.data(), src.data(), text_units, stats);
        benchmark::DoNotOptimize(dest.data());
    }
    // Counts input bytes, two per character, so at equal bytes per second an 8-bit benchmark
    // handles twice as many characters.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * src.size()));
}

void wide_lookup_only(benchmark::State& state, const std::vector<std::uint8_t>& src)
{
    std::vector<char> dest(text_units);
    for (auto _ : state) {
        // Joins two bytes into an index from 0 to 65535; the shift binds tighter than the OR.
        // Bytes 41 01 give 0x41 | 0x100 = 0x141.
        for (std::size_t i = 0; i < text_units; ++i)  // src holds 2 * text_units bytes
            dest[i] = static_cast<char>(ddf::wide_map[src[2 * i] | src[2 * i + 1] << 8]);
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * src.size()));
}

void wide_convert_latin(benchmark::State& s)
{
    wide_convert(s, latin_text);
}
void wide_convert_mixed(benchmark::State& s)
{
    wide_convert(s, mixed_text);
}
void wide_lookup_only_latin(benchmark::State& s)
{
    wide_lookup_only(s, latin_text);
}
void wide_lookup_only_mixed(benchmark::State& s)
{
    wide_lookup_only(s, mixed_text);
}

void bytes_convert(benchmark::State& state)
{
    std::vector<char> dest(text_units);
    for (auto _ : state) {
        disasm::convert_bytes(dest.data(), ascf_text.data(), text_units, stats);
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text_units));
}

// The same input and output size as bytes_convert but without stats, so the gap between the two is
// the cost of what the converter does beyond the look-up.
void bytes_lookup_only(benchmark::State& state)
{
    std::vector<char> dest(text_units);
    for (auto _ : state) {
        for (std::size_t i = 0; i < text_units; ++i)
            dest[i] = static_cast<char>(ddf::byte_map[ascf_text[i]]);
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text_units));
}

// Moves the same 65,536 bytes with no look-up at all, a baseline for the two benchmarks above.
void bytes_memcpy(benchmark::State& state)
{
    std::vector<char> dest(text_units);
    for (auto _ : state) {
        std::memcpy(dest.data(), ascf_text.data(), text_units);
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text_units));
}

}  // namespace

// Each conversion is registered right before its bare look-up on the same text, so the pairs stand
// together in the report.
BENCHMARK(wide_convert_latin);
BENCHMARK(wide_lookup_only_latin);
BENCHMARK(wide_convert_mixed);
BENCHMARK(wide_lookup_only_mixed);
BENCHMARK(bytes_convert);
BENCHMARK(bytes_lookup_only);
BENCHMARK(bytes_memcpy);
