// Number parsing for the row decoder: the cells of "%u", "%d", "%X" and
// "%.6f" read back by the C library (strtoul, strtol, strtod), by
// std::from_chars, by the assembler's cell_numbers, and floats also by the
// exact fast path of decimal_fast.h. Items are cells.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

#include "cell_numbers.h"
#include "decimal_fast.h"
#include "samples.h"

namespace {

// The cells are built during static initialisation, so neither drawing nor printing them is timed.
const std::vector<std::string> u32_cells = micro::cells_u32(micro::sample_u32(1));
const std::vector<std::string> i32_cells = micro::cells_i32(micro::sample_i32(2));
// Same seed as u32_cells, so both lists hold the same values, once in decimal and once in
// hexadecimal.
const std::vector<std::string> hex_cells = micro::cells_hex(micro::sample_u32(1));
const std::vector<std::string> float_cells = micro::cells_float(micro::sample_float(3));

// Times one parser over all cells. T is the type of the sum, not of the parsed value, and must be
// named by the caller; adding every result to the sum keeps the compiler from dropping the calls.
template <typename T, typename Parse>
void run(benchmark::State& state, const std::vector<std::string>& cells, Parse parse)
{
    for (auto _ : state) {
        // Restarted in each iteration. An unsigned sum may wrap harmlessly, but a signed one must
        // not overflow, so the "%d" benchmarks pick std::int64_t: 4096 values below 2^31 in
        // magnitude stay below 2^43.
        T sum{};
        for (const std::string& c : cells)
            sum += parse(c);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * cells.size()));
    // total_bytes walks the cells once, after the timed loop.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * micro::total_bytes(cells)));
}

void u32_strtoul(benchmark::State& s)
{
    run<std::uint32_t>(s, u32_cells, [](const std::string& c) {
        // unsigned long may be wider than 32 bits; the cells were printed from 32-bit values, so
        // the cast loses nothing.
        return static_cast<std::uint32_t>(std::strtoul(c.c_str(), nullptr, 10));
    });
}
void u32_from_chars(benchmark::State& s)
{
    run<std::uint32_t>(s, u32_cells, [](const std::string& c) {
        // from_chars leaves v unchanged when it fails and its result is not examined here, so the
        // zero keeps the sum defined.
        std::uint32_t v = 0;
        std::from_chars(c.data(), c.data() + c.size(), v);
        return v;
    });
}
void u32_cell_numbers(benchmark::State& s)
{
    run<std::uint32_t>(s, u32_cells, [](const std::string& c) {
        std::uint32_t v = 0;
        // The flag selects the base: false for these decimal cells, true for the "%X" cells
        // further down.
        ddf::parse_unsigned(c, false, v);
        return v;
    });
}

void i32_strtol(benchmark::State& s)
{
    // Here strtol's long is added directly to the 64-bit sum, with no narrowing to 32 bits.
    run<std::int64_t>(s, i32_cells, [](const std::string& c) { return std::strtol(c.c_str(), nullptr, 10); });
}
void i32_from_chars(benchmark::State& s)
{
    run<std::int64_t>(s, i32_cells, [](const std::string& c) {
        std::int32_t v = 0;
        std::from_chars(c.data(), c.data() + c.size(), v);
        return v;
    });
}
void i32_cell_numbers(benchmark::State& s)
{
    run<std::int64_t>(s, i32_cells, [](const std::string& c) {
        std::int32_t v = 0;
        ddf::parse_signed(c, v);
        return v;
    });
}

void hex_strtoul(benchmark::State& s)
{
    run<std::uint32_t>(s, hex_cells, [](const std::string& c) {
        return static_cast<std::uint32_t>(std::strtoul(c.c_str(), nullptr, 16));
    });
}
void hex_from_chars(benchmark::State& s)
{
    run<std::uint32_t>(s, hex_cells, [](const std::string& c) {
        std::uint32_t v = 0;
        // With base 16, from_chars takes upper-case letters as well, and it expects no "0x"
        // prefix, which "%X" does not write.
        std::from_chars(c.data(), c.data() + c.size(), v, 16);
        return v;
    });
}
void hex_cell_numbers(benchmark::State& s)
{
    run<std::uint32_t>(s, hex_cells, [](const std::string& c) {
        std::uint32_t v = 0;
        ddf::parse_unsigned(c, true, v);
        return v;
    });
}

// The table's rule: to double first, then to single precision.
void float_strtod(benchmark::State& s)
{
    run<float>(s, float_cells,
               [](const std::string& c) { return static_cast<float>(std::strtod(c.c_str(), nullptr)); });
}
// Parses to double and then narrows, following the same rule as float_strtod; parsing straight to
// float would round once instead of twice and could differ in the last bit for some texts.
void float_from_chars_double(benchmark::State& s)
{
    run<float>(s, float_cells, [](const std::string& c) {
        double v = 0;
        std::from_chars(c.data(), c.data() + c.size(), v);
        return static_cast<float>(v);
    });
}
// The candidate: the exact fast path, with the general parser behind it.
void float_decimal_fast_path(benchmark::State& s)
{
    run<float>(s, float_cells, [](const std::string& c) {
        float v = 0;
        // The sample cells stay within 100000.000000, that is 12 digits and m = 10^11, far below
        // 2^53. Every one of them takes the fast path, so the figure holds the cost of the test
        // for a fallback but not of the fallback itself.
        if (!micro::parse_decimal_fast(c, v))
            ddf::parse_float(c, v);
        return v;
    });
}
void float_cell_numbers(benchmark::State& s)
{
    run<float>(s, float_cells, [](const std::string& c) {
        float v = 0;
        ddf::parse_float(c, v);
        return v;
    });
}

}  // namespace

// Registered by format, so competing parsers of the same cells are listed together.
BENCHMARK(u32_strtoul);
BENCHMARK(u32_from_chars);
BENCHMARK(u32_cell_numbers);
BENCHMARK(i32_strtol);
BENCHMARK(i32_from_chars);
BENCHMARK(i32_cell_numbers);
BENCHMARK(hex_strtoul);
BENCHMARK(hex_from_chars);
BENCHMARK(hex_cell_numbers);
BENCHMARK(float_strtod);
BENCHMARK(float_from_chars_double);
BENCHMARK(float_cell_numbers);
BENCHMARK(float_decimal_fast_path);
