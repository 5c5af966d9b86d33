// Number formatting for the table writer: "%u", "%d", "%X" and "%.6f" by
// snprintf, by std::to_chars, by the disassembler's text_out, and "%.6f" by
// the exact integer formatter of fixed6.h. Items are numbers formatted.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <vector>

#include "fixed6.h"
#include "samples.h"
#include "text_out.h"

namespace {

constexpr std::size_t cell_room = 64;  // bytes reserved for one formatted number

// Room for the worst case, 4096 cells of 64 bytes or 262144 bytes, so the formatting loop needs no
// space check of its own. Allocated once per call of run, before timing starts.
struct out_buffer {
    std::vector<char> bytes = std::vector<char>(micro::sample_count * cell_room);
};

// Times formatters that write at a pointer and return the length written. Each result starts where
// the last one ended, so a formatter must return the count without any terminating null; the next
// cell then overwrites that null. Each iteration starts again at the front of the buffer.
template <typename T, typename Format>
void run(benchmark::State& state, const std::vector<T>& values, Format format)
{
    out_buffer out;
    std::size_t written = 0;
    for (auto _ : state) {
        char* p = out.bytes.data();
        for (T v : values)
            p += format(v, p);  // each call writes at most cell_room bytes
        written += static_cast<std::size_t>(p - out.bytes.data());
        // Letting the buffer's address escape and then clobbering memory makes the compiler assume
        // the characters are read, so it cannot drop the stores.
        benchmark::DoNotOptimize(out.bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(written));
}

// The counterpart of run for text_out, which keeps its own write position: the functor returns
// nothing and the length is taken from size() after all values are in.
template <typename T, typename Put>
void run_text_out(benchmark::State& state, const std::vector<T>& values, Put put)
{
    disasm::text_out out(micro::sample_count * cell_room);
    std::size_t written = 0;
    for (auto _ : state) {
        // Without this the text would grow with every iteration, and written would count earlier
        // iterations again.
        out.clear();
        for (T v : values)
            put(out, v);
        written += out.size();
        benchmark::DoNotOptimize(out.view().data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(written));
}

// Drawn during static initialisation, so outside any timing. The fixed seeds give every formatter
// of a type the same numbers, and parse_bench.cpp uses the same three seeds for its cells.
const std::vector<std::uint32_t> u32_values = micro::sample_u32(1);
const std::vector<std::int32_t> i32_values = micro::sample_i32(2);
const std::vector<float> float_values = micro::sample_float(3);

// r.ptr is one past the last character written. The error code is not looked at: the longest
// result, a "%.6f" of the largest float, takes 47 characters (sign, 39 digits, point, 6 digits),
// below cell_room.
std::size_t to_chars_len(char* p, std::to_chars_result r)
{
    return static_cast<std::size_t>(r.ptr - p);
}

void u32_snprintf(benchmark::State& s)
{
    // snprintf returns the length without the null it appends, which is what run needs to advance
    // by.
    run(s, u32_values,
        [](std::uint32_t v, char* p) { return static_cast<std::size_t>(std::snprintf(p, cell_room, "%u", v)); });
}
void u32_to_chars(benchmark::State& s)
{
    run(s, u32_values, [](std::uint32_t v, char* p) { return to_chars_len(p, std::to_chars(p, p + cell_room, v)); });
}
void u32_text_out(benchmark::State& s)
{
    run_text_out(s, u32_values, [](disasm::text_out& o, std::uint32_t v) { o.put_u32(v); });
}

void i32_snprintf(benchmark::State& s)
{
    run(s, i32_values,
        [](std::int32_t v, char* p) { return static_cast<std::size_t>(std::snprintf(p, cell_room, "%d", v)); });
}
void i32_to_chars(benchmark::State& s)
{
    run(s, i32_values, [](std::int32_t v, char* p) { return to_chars_len(p, std::to_chars(p, p + cell_room, v)); });
}
void i32_text_out(benchmark::State& s)
{
    run_text_out(s, i32_values, [](disasm::text_out& o, std::int32_t v) { o.put_i32(v); });
}

void hex_snprintf(benchmark::State& s)
{
    run(s, u32_values,
        [](std::uint32_t v, char* p) { return static_cast<std::size_t>(std::snprintf(p, cell_room, "%X", v)); });
}
// to_chars gives lower-case digits; the table wants upper case.
void hex_to_chars_upper(benchmark::State& s)
{
    run(s, u32_values, [](std::uint32_t v, char* p) {
        const std::size_t n = to_chars_len(p, std::to_chars(p, p + cell_room, v, 16));
        // The decimal digits sort below 'a' in ASCII and are left alone; "1f" becomes "1F". This
        // second pass is timed as part of the method's cost.
        for (std::size_t i = 0; i < n; ++i)
            if (p[i] >= 'a')
                p[i] = static_cast<char>(p[i] - 'a' + 'A');
        return n;
    });
}
void hex_text_out(benchmark::State& s)
{
    run_text_out(s, u32_values, [](disasm::text_out& o, std::uint32_t v) { o.put_hex(v); });
}

void float_snprintf(benchmark::State& s)
{
    run(s, float_values, [](float v, char* p) {
        return static_cast<std::size_t>(std::snprintf(p, cell_room, "%.6f", static_cast<double>(v)));
    });
}
void float_to_chars_fixed6(benchmark::State& s)
{
    run(s, float_values, [](float v, char* p) {
        return to_chars_len(p, std::to_chars(p, p + cell_room, static_cast<double>(v), std::chars_format::fixed, 6));
    });
}
void float_text_out(benchmark::State& s)
{
    run_text_out(s, float_values, [](disasm::text_out& o, float v) { o.put_float(v); });
}
void float_fixed6_integer(benchmark::State& s)
{
    // format_fixed6 takes no size and relies on the caller for fixed6_room bytes. The assertion
    // stops the build if a cell ever becomes smaller than that.
    static_assert(micro::fixed6_room <= cell_room);
    run(s, float_values, [](float v, char* p) { return micro::format_fixed6(v, p); });
}

}  // namespace

// Grouped by format, so the ways of writing one format stand next to each other in the report.
BENCHMARK(u32_snprintf);
BENCHMARK(u32_to_chars);
BENCHMARK(u32_text_out);
BENCHMARK(i32_snprintf);
BENCHMARK(i32_to_chars);
BENCHMARK(i32_text_out);
BENCHMARK(hex_snprintf);
BENCHMARK(hex_to_chars_upper);
BENCHMARK(hex_text_out);
BENCHMARK(float_snprintf);
BENCHMARK(float_to_chars_fixed6);
BENCHMARK(float_text_out);
BENCHMARK(float_fixed6_integer);
