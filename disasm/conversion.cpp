// The conversion of one DAT file: files, record count, the sizing pass with
// its scan-error report, the conversion pass writing rows in large blocks,
// then the run's statistics and the export.
#include "conversion.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "char_stats.h"
#include "dat_input.h"
#include "dat_reader.h"
#include "definition_export.h"
#include "field_table.h"
#include "output_file.h"
#include "record_plan.h"
#include "record_to_row.h"
#include "run.h"
#include "sizing_pass.h"
#include "table_writer.h"
#include "text_out.h"
#include "value_store.h"

namespace disasm {

namespace {

constexpr std::size_t count_word_size = 4;        // bytes of the record count at offset 0
constexpr std::size_t flush_threshold = 1 << 20;  // bytes of rows gathered before one write
// Bytes the row buffer starts with: a full block and room for the row that
// crosses the threshold, so a table of ordinary rows never grows (and copies)
// it. Pages of it that are never written are never touched either.
constexpr std::size_t first_text_room = flush_threshold + (256 << 10);

// Element 0 of the second field as the report shows it: only a 32-bit
// number (a float by its bits) is meaningful there.
std::uint32_t report_id(ddf::run& r)
{
    if (r.field_table.count < 2)
        return 0;
    const ddf::field_def& f = r.field_table.fields[1];
    if (!f.store || !ddf::is_32bit_type(f.type))
        return 0;
    return ddf::u32_store(f)[0];
}

// The record and field lines of a report about one record, record 0 first
// as in qxasm's row reports.
void record_report(ddf::run& r, std::int64_t record, std::int64_t records, std::int32_t field)
{
    ddf::msg(r, "  record: %lld (id: %Xh) / %lld\n  field: %d / %d (name: %s)\n\n", static_cast<long long>(record),
             report_id(r), static_cast<long long>(records - 1), field, r.field_table.count - 1,
             r.field_table.fields[field].name);
}

void scan_error_report(ddf::run& r, std::int64_t record, std::int64_t records, std::int32_t field)
{
    ddf::msg_line(r, "File scan error:");
    record_report(r, record, records, field);
}

// A cell's text may not hold a raw tab, line feed or carriage return, and the
// table has no way to write one; the stand-in characters of those three
// (0xBB, 0xAC, 0xAB) are all that can give one. Nothing is written then: the
// DAT file keeps the text and an older table stays as it was.
int report_broken_row(ddf::run& r, std::int32_t field, char raw, std::int64_t record, std::int64_t records)
{
    static constexpr struct {
        char raw;
        unsigned stand_in;
        const char* name;
    } controls[] = {{'\t', 0xBB, "tab"}, {'\n', 0xAC, "line feed"}, {'\r', 0xAB, "carriage return"}};
    for (const auto& c : controls) {
        if (c.raw == raw)
            ddf::msg(r, "A text holds the character 0x%X, which the table would show as a %s; no table is written.\n",
                     c.stand_in, c.name);
    }
    record_report(r, record, records, field);
    return -1;
}

int check_row_texts(ddf::run& r, const table_layout& layout, const std::int32_t* counts, std::int64_t record,
                    std::int64_t records, std::int64_t stand_ins, std::int64_t stand_ins_before)
{
    if (stand_ins == stand_ins_before)
        return 0;
    char raw = '\0';
    std::int32_t field = field_breaking_row(layout, counts, &raw);
    if (field < 0)
        return 0;  // the character is in a text the table does not show
    return report_broken_row(r, field, raw, record, records);
}

int input_changed(ddf::run& r, const char* path)
{
    ddf::msg(r, "DAT file '%s' changed while it was read; no table is written.\n", path);
    return -1;
}

// The conversion proper; reg_soft receives the sizing pass's "Record reg soft".
int convert(ddf::run& r, const ddf::command_line& o, const memory_io* io, std::string& table, std::int32_t& reg_soft,
            char_stats& stats)
{
    ddf::definition_settings& settings = r.field_table.settings;
    if (!o.header_wanted)
        settings.header = 0;

    dat_file input;
    output_file output;
    if (io) {
        input.view(io->dat);
        output.open_memory(&table);
    } else {
        if (input.open(r.messages, o.input_path) != 0) {
            if (errno == ENOMEM)
                ddf::msg(r, "Not enough memory to read DAT file '%s'.\n", o.input_path);
            else
                ddf::msg(r, "Cannot open DAT file '%s'.\n", o.input_path);
            return -1;
        }
        if (output.open(r.messages, o.output_path) != 0)
            return -1;
    }
    record_plan plan;  // of the fields in a record, for both passes
    if (setup_value_stores(r, plan) != 0)
        return -1;

    std::span<const std::uint8_t> bytes = input.bytes();
    std::int64_t records = settings.reccnt;
    std::size_t start = 0;
    if (settings.reccnt < 0) {
        dat_cursor head(bytes);
        std::uint32_t word;
        if (!head.read_u32(word)) {
            ddf::msg(r, "DAT file '%s' is too short to hold its record count.\n", o.input_path);
            return -1;
        }
        records = static_cast<std::int32_t>(word);  // a negative count means no records
        start = count_word_size;
    }
    table_layout layout;
    build_column_order(r.field_table, layout);

    zero_rule_stores(r);
    dat_cursor in(bytes.subspan(start));
    for (std::int64_t rec = 0; rec < records; ++rec) {
        std::int32_t failed = 0;
        int scanned = scan_record(r, in, plan, &failed, reg_soft);
        if (input.cut_short())
            return input_changed(r, o.input_path);
        if (scanned != 0) {
            scan_error_report(r, rec, records, failed);
            return -1;
        }
        input.done_before(in.pos);
    }
    if (input.changed())
        return input_changed(r, o.input_path);
    input.rewind();

    settle_columns(layout);
    zero_rule_stores(r);
    in = dat_cursor(bytes.subspan(start));
    text_out text(first_text_room);
    if (settings.header != 0)
        write_header(text, layout);
    row_walk walk;
    const bool walking = plan_row_walk(r.field_table, layout, plan, walk);
    std::int32_t counts[ddf::max_fields];  // of the record last read, per field; -1: disabled
    for (std::int64_t rec = 0; rec < records; ++rec) {
        if (walking) {
            row_break broken;
            walk_record(r, in, plan, layout, walk, text, stats, broken);
            if (input.cut_short())
                return input_changed(r, o.input_path);
            if (broken.field >= 0)
                return report_broken_row(r, broken.field, broken.raw, rec, records);
        } else {
            std::int64_t stand_ins = stats.counters.stand_ins;
            read_record(r, in, plan, counts, stats);
            if (input.cut_short())
                return input_changed(r, o.input_path);
            if (check_row_texts(r, layout, counts, rec, records, stats.counters.stand_ins, stand_ins) != 0)
                return -1;
            write_row(text, layout, counts);
        }
        input.done_before(in.pos);
        if (text.size() >= flush_threshold) {
            if (output.write(text.view()) != 0)
                return -1;
            text.clear();
        }
    }
    if (output.write(text.view()) != 0)
        return -1;
    if (input.changed())
        return input_changed(r, o.input_path);
    return output.commit();
}

}  // namespace

int run_conversion(ddf::run& r, const ddf::command_line& cli, const memory_io* io)
{
    // The run's own statistics. char_stats is an aggregate whose start state
    // is all zero bytes, so calloc gives it ready: the 512 KiB of per-unit
    // counts arrive as untouched zero pages, and a run pays only for the
    // pages it counts in.
    struct free_deleter {
        void operator()(char_stats* p) const { std::free(p); }
    };
    std::unique_ptr<char_stats, free_deleter> owned(static_cast<char_stats*>(std::calloc(1, sizeof(char_stats))));
    if (!owned)
        throw std::bad_alloc();
    char_stats& stats = *owned;
    std::string table;
    std::int32_t reg_soft = 0;
    if (convert(r, cli, io, table, reg_soft, stats) != 0)
        return -1;
    if (io)
        *io->table = std::move(table);
    ddf::msg(r, "Record reg soft:  %d\n", reg_soft);
    print_char_statistics(r, stats);
    if (!io)
        ddf::export_definition(r, cli.export_path);
    else if (cli.export_path && io->exported)
        *io->exported = ddf::definition_export_file(r);
    return 0;
}

}  // namespace disasm
