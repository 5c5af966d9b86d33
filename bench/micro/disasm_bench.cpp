// The disassembler's passes in process over each profile's sample file: the
// sizing pass, decoding records into the value stores, and decoding plus
// writing rows into the in-memory text. Bytes are DAT input.
#include <benchmark/benchmark.h>

#include "char_maps.h"
#include "char_stats.h"
#include "dat_input.h"
#include "dat_reader.h"
#include "field_table.h"
#include "profile_data.h"
#include "sizing_pass.h"
#include "table_setup.h"
#include "table_writer.h"
#include "text_out.h"

namespace {

constexpr std::size_t text_flush = 1 << 20;  // bytes of rows gathered before the text is dropped

// Handed to read_record and then to write_row, so a row has to be written before the next record
// is read.
std::int32_t counts[ddf::max_fields];
disasm::record_plan plan;  // of the profile being run
disasm::table_layout layout;
disasm::char_stats stats;  // what the readers count

// Loads the profile into the field table once while it stays the current one.
const micro::profile_data& use_profile(benchmark::State& state)
{
    ddf::run& r = micro::the_run();
    // Shared by all the benchmarks here. The library may call a benchmark function several times
    // for one argument while it settles the iteration count, and those calls skip the setup; -1
    // matches no profile, so the first call always loads.
    static int current = -1;
    const auto index = static_cast<int>(state.range(0));
    const micro::profile_data& p = micro::profile(index);
    if (current != index) {
        // The field table must be loaded first: the value stores and the column order below are
        // both set up from the run it was loaded into.
        micro::load_field_table(r, p.schema);
        disasm::reset_char_conversion(stats);
        if (disasm::setup_value_stores(r, plan) != 0)
            state.SkipWithError("value stores");
        disasm::build_column_order(r.field_table, layout);
        current = index;
    }
    state.SetLabel(p.schema.profile);
    return p;
}

// Called after the timed loop, when iterations() is final. Bytes are those of the whole file,
// count word and trailer included, although the loops walk only records_bytes().
void finish(benchmark::State& state, const micro::profile_data& p)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.file.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * p.records));
}

void disasm_sizing_pass(benchmark::State& state)
{
    ddf::run& r = micro::the_run();
    const auto& p = use_profile(state);
    for (auto _ : state) {
        // Done in each iteration so that every pass starts from the same state; its cost is
        // therefore part of the measured time.
        disasm::zero_rule_stores(r);
        // A fresh cursor puts each iteration back at the first record.
        disasm::dat_cursor in(p.records_bytes());
        for (std::uint32_t k = 0; k < p.records; ++k) {
            std::int32_t failed = 0;
            std::int32_t reg_soft = 0;
            // A non-zero result ends the benchmark at once with an error; finish is not reached,
            // so no throughput is reported for it.
            if (disasm::scan_record(r, in, plan, &failed, reg_soft) != 0) {
                state.SkipWithError("scan failed");
                return;
            }
        }
    }
    finish(state, p);
}

void disasm_decode_records(benchmark::State& state)
{
    ddf::run& r = micro::the_run();
    const auto& p = use_profile(state);
    for (auto _ : state) {
        disasm::zero_rule_stores(r);
        disasm::dat_cursor in(p.records_bytes());
        for (std::uint32_t k = 0; k < p.records; ++k)
            disasm::read_record(r, in, plan, counts, stats);
        // The cursor's end position serves as the visible result of the pass, so the compiler
        // cannot treat it as unused.
        benchmark::DoNotOptimize(in.pos);
    }
    finish(state, p);
}

void disasm_decode_and_write_rows(benchmark::State& state)
{
    ddf::run& r = micro::the_run();
    const auto& p = use_profile(state);
    // Twice the threshold, because the size is checked only after a whole row: the row that
    // crosses 1 MiB still has another 1 MiB to go into.
    disasm::text_out text(2 * text_flush);
    std::size_t text_bytes = 0;
    for (auto _ : state) {
        disasm::zero_rule_stores(r);
        disasm::dat_cursor in(p.records_bytes());
        for (std::uint32_t k = 0; k < p.records; ++k) {
            disasm::read_record(r, in, plan, counts, stats);
            disasm::write_row(text, layout, counts);
            // The text is not cleared at the end of an iteration. Rows below the threshold stay
            // and count towards the next iteration's first flush, and what is left after the last
            // one is added below the loop.
            if (text.size() >= text_flush) {
                text_bytes += text.size();
                benchmark::DoNotOptimize(text.view().data());
                text.clear();
            }
        }
    }
    text_bytes += text.size();
    finish(state, p);
    // Both totals cover all iterations, so the ratio does not depend on how many were run.
    state.counters["text_per_dat_byte"] =
        static_cast<double>(text_bytes) / static_cast<double>(state.iterations() * p.file.size());
}

}  // namespace

// DenseRange includes both ends, so each benchmark runs with arguments 0, 1 and 2, which
// use_profile reads through state.range(0).
BENCHMARK(disasm_sizing_pass)->DenseRange(0, micro::profile_count - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(disasm_decode_records)->DenseRange(0, micro::profile_count - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(disasm_decode_and_write_rows)->DenseRange(0, micro::profile_count - 1)->Unit(benchmark::kMillisecond);
