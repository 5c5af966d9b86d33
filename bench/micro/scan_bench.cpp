// Row scanning for the assembler's text scanner: cutting a table held in
// memory into value, tab and line-end tokens by a byte loop, by a 256-entry
// class table, by strcspn, and by 16-byte SSE2 compares. Bytes are table text.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include <emmintrin.h>

#include "rng.h"
#include "samples.h"
#include "text_gen.h"

namespace {

// With the two counts below, a row has 76 cells and 75 tabs, so the whole table has 304,000 cells,
// 300,000 tabs and 4,000 line ends.
constexpr int table_rows = 4000;     // rows of the sample table, about 1.6 MB
constexpr int numbers_per_row = 60;  // item-like: mostly numbers ...
constexpr int texts_per_row = 16;    // ... and some texts

std::string make_table()
{
    datgen::rng r(11);
    const auto u = micro::cells_u32(micro::sample_u32(1));
    const auto f = micro::cells_float(micro::sample_float(3));
    datgen::value_gen words{datgen::gen_kind::text, 0, 60, 30};
    std::string t;
    for (int row = 0; row < table_rows; ++row) {
        for (int c = 0; c < numbers_per_row + texts_per_row; ++c) {
            // The tab goes before each cell except the first, so it separates cells rather than
            // ending them: 76 cells give 75 tabs and no tab stands before the line end.
            if (c > 0)
                t += '\t';
            // Columns 4, 9, 14 and so on get a text. In the other columns an odd index draws from
            // the floats and an even one from the integers, so column 1 is a float and column 2 an
            // integer.
            if (c % 5 == 4)
                t += datgen::text8(r, words);
            else
                t += (c % 2 ? f : u)[r.below(micro::sample_count)];
        }
        t += '\n';
    }
    return t;
}

// Objects in one source file are initialised in the order they are defined, so the table must stay
// above scanners_agree, which reads it before main starts.
const std::string table = make_table();

// Tallies of one scan. "7\tab\n" gives 2 values, 3 value bytes, 1 separator and 1 line end. An
// empty cell is no value: "a\t\tb" gives 2 values and 2 separators.
struct token_counts {
    std::size_t values = 0, value_bytes = 0, separators = 0, line_ends = 0;
};

inline bool is_line_end(unsigned char c)
{
    return c == '\n' || c == '\r';
}

// Taking the scanner as a parameter gives all four the same loop and the same input, so their
// figures differ by the scan alone. The counts go to DoNotOptimize because nothing else uses them
// and the compiler could drop the work.
template <typename Scan>
void run(benchmark::State& state, Scan scan)
{
    for (auto _ : state) {
        token_counts n = scan(table.data(), table.size());
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * table.size()));
}

// The reference that scanners_agree holds the others to. Each branch moves i on by at least one
// byte, which is what ends the outer loop.
token_counts scan_bytes(const char* text, std::size_t size)
{
    token_counts n;
    std::size_t i = 0;
    while (i < size) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\t') {
            ++n.separators;
            ++i;
        } else if (is_line_end(c)) {
            ++n.line_ends;
            // A run of line-end bytes is one token, so "\r\n" and a group of blank lines each add
            // 1 to line_ends.
            while (i < size && is_line_end(static_cast<unsigned char>(text[i])))
                ++i;
        } else {
            const std::size_t start = i;
            while (i < size && text[i] != '\t' && !is_line_end(static_cast<unsigned char>(text[i])))
                ++i;
            ++n.values;
            n.value_bytes += i - start;
        }
    }
    return n;
}

// value_byte must stay first: as 0 it is the class of each entry that the zeroed table leaves
// untouched.
enum : unsigned char { value_byte, tab_byte, line_end_byte };

struct class_table {
    unsigned char of[256] = {};
    constexpr class_table()
    {
        of['\t'] = tab_byte;
        // CR and LF share one class, so the run loop in scan_class_table takes "\r\n" as one line
        // end, as scan_bytes does.
        of['\n'] = of['\r'] = line_end_byte;
    }
};
constexpr class_table classes;

token_counts scan_class_table(const char* text, std::size_t size)
{
    token_counts n;
    std::size_t i = 0;
    while (i < size) {
        // Plain char may be signed. Without the cast, byte 0xE9 would become index -23.
        const unsigned char k = classes.of[static_cast<unsigned char>(text[i])];
        const std::size_t start = i++;
        // Extends the token while the class stays the same. The test on k keeps tabs single:
        // "\t\t" must count as two separators, not one run.
        while (i < size && classes.of[static_cast<unsigned char>(text[i])] == k && k != tab_byte)
            ++i;
        if (k == tab_byte) {
            ++n.separators;
        } else if (k == line_end_byte) {
            ++n.line_ends;
        } else {
            ++n.values;
            n.value_bytes += i - start;
        }
    }
    return n;
}

// Needs the text NUL-terminated, which std::string guarantees.
token_counts scan_strcspn(const char* text, std::size_t size)
{
    token_counts n;
    std::size_t i = 0;
    while (i < size) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\t') {
            ++n.separators;
            ++i;
        } else if (is_line_end(c)) {
            ++n.line_ends;
            while (i < size && is_line_end(static_cast<unsigned char>(text[i])))
                ++i;
        } else {
            // strcspn also stops at a NUL. That ends a last value with no line end after it, but
            // the text may hold no NUL before size: len would be 0 there and i would not move.
            const std::size_t len = std::strcspn(text + i, "\t\n\r");
            ++n.values;
            n.value_bytes += len;
            i += len;
        }
    }
    return n;
}

// Index of the first tab, LF or CR at or after i, or size.
inline std::size_t next_special_sse2(const char* text, std::size_t i, std::size_t size)
{
    const __m128i tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    while (i + 16 <= size) {  // whole blocks only: never reads past size
        // The unaligned load is needed because a value can start at any address.
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, tab), _mm_cmpeq_epi8(b, lf)), _mm_cmpeq_epi8(b, cr));
        // Packs one bit per byte, the lowest for the lowest address. Tabs at bytes 5 and 9 of the
        // block give 0x220, whose lowest set bit is 5, so the result is i + 5. The builtin is
        // undefined for 0, hence the test first.
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        i += 16;
    }
    // Handles the last bytes, fewer than 16, one at a time, and returns size if none of them is
    // special.
    while (i < size && text[i] != '\t' && !is_line_end(static_cast<unsigned char>(text[i])))
        ++i;
    return i;
}

token_counts scan_sse2(const char* text, std::size_t size)
{
    token_counts n;
    std::size_t i = 0;
    while (i < size) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\t') {
            ++n.separators;
            ++i;
        } else if (is_line_end(c)) {
            ++n.line_ends;
            while (i < size && is_line_end(static_cast<unsigned char>(text[i])))
                ++i;
        } else {
            // The byte at i is neither tab nor line end here, so end is greater than i: the value
            // is not empty and the loop advances.
            const std::size_t end = next_special_sse2(text, i, size);
            ++n.values;
            n.value_bytes += end - i;
            i = end;
        }
    }
    return n;
}

void scan_byte_loop(benchmark::State& s)
{
    run(s, scan_bytes);
}
void scan_class_lookup(benchmark::State& s)
{
    run(s, scan_class_table);
}
void scan_with_strcspn(benchmark::State& s)
{
    run(s, scan_strcspn);
}
void scan_with_sse2(benchmark::State& s)
{
    run(s, scan_sse2);
}

// All four must see the same tokens, or the figures compare different work.
const bool scanners_agree = [] {
    // Runs while the program initialises, so a mismatch aborts it before a benchmark can report a
    // figure.
    const token_counts a = scan_bytes(table.data(), table.size());
    for (auto scan : {scan_class_table, scan_strcspn, scan_sse2}) {
        const token_counts b = scan(table.data(), table.size());
        if (a.values != b.values || a.value_bytes != b.value_bytes || a.separators != b.separators ||
            a.line_ends != b.line_ends) {
            std::fprintf(stderr, "scan_bench: scanners disagree\n");
            std::abort();
        }
    }
    return true;
}();

}  // namespace

BENCHMARK(scan_byte_loop);
BENCHMARK(scan_class_lookup);
BENCHMARK(scan_with_strcspn);
BENCHMARK(scan_with_sse2);
