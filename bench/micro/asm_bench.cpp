// The assembler's steps in process over each profile's table text (made by
// the disassembler's writer from the profile's sample file): cutting tokens,
// decoding rows into the value stores, and decoding plus writing records into
// memory. Bytes are table text. The written records are checked once against
// the sample file, so a figure never comes from a broken round trip.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "char_maps.h"
#include "char_stats.h"
#include "dat_input.h"
#include "dat_output.h"
#include "dat_reader.h"
#include "field_table.h"
#include "post_parse_init.h"
#include "profile_data.h"
#include "record_writer.h"
#include "row_decoder.h"
#include "row_plan.h"
#include "sizing_pass.h"
#include "table_setup.h"
#include "table_writer.h"
#include "text_out.h"
#include "text_scanner.h"

namespace {

struct table_text {
    std::string path;
    std::size_t bytes = 0;
};

std::int32_t counts[ddf::max_fields];
disasm::record_plan plan;  // of the profile being run
disasm::table_layout layout;
disasm::char_stats stats;  // what the readers count

// Writes the profile's table as the disassembler would, to a scratch file.
table_text write_table(int index, const micro::profile_data& p)
{
    ddf::run& r = micro::the_run();
    micro::load_field_table(r, p.schema);
    disasm::reset_char_conversion(stats);
    disasm::setup_value_stores(r, plan);
    disasm::build_column_order(r.field_table, layout);
    disasm::zero_rule_stores(r);
    disasm::dat_cursor scan(p.records_bytes());
    std::int32_t failed = 0;
    std::int32_t reg_soft = 0;
    for (std::uint32_t k = 0; k < p.records; ++k)
        disasm::scan_record(r, scan, plan, &failed, reg_soft);
    disasm::zero_rule_stores(r);
    disasm::text_out text;
    disasm::write_header(text, layout);
    disasm::dat_cursor in(p.records_bytes());
    for (std::uint32_t k = 0; k < p.records; ++k) {
        disasm::read_record(r, in, plan, counts, stats);
        disasm::write_row(text, layout, counts);
    }
    table_text t;
    t.path =
        (std::filesystem::temp_directory_path() / ("quillory_asm_bench_" + std::to_string(index) + ".txt")).string();
    t.bytes = text.size();
    std::FILE* f = std::fopen(t.path.c_str(), "wb");
    if (f) {
        std::fwrite(text.view().data(), 1, text.size(), f);
        std::fclose(f);
    }
    return t;
}

// Makes the profile's table once, then loads the table for the assembler
// while this profile stays the current one.
const table_text& use_profile(benchmark::State& state)
{
    ddf::run& r = micro::the_run();
    static table_text tables[micro::profile_count];
    static int current = -1;
    const auto index = static_cast<int>(state.range(0));
    const micro::profile_data& p = micro::profile(index);
    if (tables[index].path.empty())
        tables[index] = write_table(index, p);
    if (current != index) {
        micro::load_field_table(r, p.schema);
        if (qxasm::post_parse_init(r) != 0)
            state.SkipWithError("post-parse init");
        current = index;
    }
    state.SetLabel(p.schema.profile);
    return tables[index];
}

void finish(benchmark::State& state, const table_text& t, std::size_t rows)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.bytes));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rows));
}

// The sink holds the records and the trailer, as the file does after its
// count word; a profile that round-trips must give its sample's bytes.
void check_records(benchmark::State& state, const micro::profile_data& p, const std::string& sink)
{
    if (!p.schema.round_trip)
        return;
    const auto expected = std::span<const std::uint8_t>(p.file).subspan(4);
    std::size_t same = 0;
    while (same < sink.size() && same < expected.size() && static_cast<std::uint8_t>(sink[same]) == expected[same])
        ++same;
    if (same != sink.size() || same != expected.size())
        state.SkipWithError(("records differ from the sample file at byte " + std::to_string(same + 4) + " (" +
                             std::to_string(sink.size()) + " bytes written, " + std::to_string(expected.size()) +
                             " expected)")
                                .c_str());
}

void asm_scan_tokens(benchmark::State& state)
{
    ddf::run& r = micro::the_run();
    const auto& t = use_profile(state);
    std::size_t rows = 0;
    for (auto _ : state) {
        qxasm::text_scanner sc;
        if (sc.open(r.messages, t.path.c_str(), true) != 0) {
            state.SkipWithError("cannot open the table");
            return;
        }
        rows = 0;
        for (int tok; (tok = sc.next()) != qxasm::tok_end;)
            rows += tok == qxasm::tok_line_end;
        sc.close();
    }
    finish(state, t, rows);
}

void asm_decode_rows(benchmark::State& state)
{
    ddf::run& r = micro::the_run();
    const auto& t = use_profile(state);
    std::size_t rows = 0;
    for (auto _ : state) {
        qxasm::text_scanner sc;
        sc.open(r.messages, t.path.c_str(), true);
        rows = 0;
        std::int32_t fail_field = 0;
        qxasm::back_substitutions subst;
        qxasm::row_status st;
        while ((st = qxasm::read_row(r, sc, fail_field, subst)) == qxasm::row_read)
            ++rows;
        sc.close();
        if (st == qxasm::row_failed) {
            state.SkipWithError(
                ("row " + std::to_string(rows) + " failed at field " + std::to_string(fail_field)).c_str());
            return;
        }
    }
    finish(state, t, rows);
}

// Reads the profile's table into records in memory with read_rows (which
// returns the rows it read), timed, then checks the records.
template <typename ReadRows>
void write_records(benchmark::State& state, ReadRows read_rows)
{
    ddf::run& r = micro::the_run();
    const auto& t = use_profile(state);
    const micro::profile_data& p = micro::profile(static_cast<int>(state.range(0)));
    std::string sink;
    std::size_t rows = 0;
    for (auto _ : state) {
        qxasm::text_scanner sc;
        sc.open(r.messages, t.path.c_str(), true);
        qxasm::dat_output out;
        out.open_memory(&sink);
        rows = read_rows(r, sc, out);
        qxasm::write_trailer(out);
        out.commit();
        sc.close();
    }
    finish(state, t, rows);
    check_records(state, p, sink);
}

void asm_decode_and_write_records(benchmark::State& state)
{
    write_records(state, [](ddf::run& r, qxasm::text_scanner& sc, qxasm::dat_output& out) {
        std::size_t rows = 0;
        std::int32_t fail_field = 0;
        qxasm::back_substitutions subst;
        while (qxasm::read_row(r, sc, fail_field, subst) == qxasm::row_read) {
            qxasm::write_record(r, out);
            ++rows;
        }
        return rows;
    });
}

// As qxasm's row loop reads and writes: the reading plan's one pass, which
// writes each record as it reads the row.
void asm_read_and_write_in_one_pass(benchmark::State& state)
{
    write_records(state, [](ddf::run& r, qxasm::text_scanner& sc, qxasm::dat_output& out) {
        const qxasm::row_plan reading(r);
        std::size_t rows = 0;
        std::int32_t fail_field = 0;
        qxasm::back_substitutions subst;
        while (reading.read(sc, out, fail_field, subst) == qxasm::row_read)
            ++rows;
        return rows;
    });
}

}  // namespace

BENCHMARK(asm_scan_tokens)->DenseRange(0, micro::profile_count - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(asm_decode_rows)->DenseRange(0, micro::profile_count - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(asm_decode_and_write_records)->DenseRange(0, micro::profile_count - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(asm_read_and_write_in_one_pass)->DenseRange(0, micro::profile_count - 1)->Unit(benchmark::kMillisecond);
