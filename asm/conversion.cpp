// The row loop of qxasm: each row decoded and written at once, so memory
// stays one row's worth whatever the table's length.
#include "conversion.h"

#include <cstdint>
#include <utility>

#include "dat_output.h"
#include "field_table.h"
#include "header_check.h"
#include "post_parse_init.h"
#include "record_writer.h"
#include "row_decoder.h"
#include "row_plan.h"
#include "run.h"
#include "text_scanner.h"

namespace qxasm {

namespace {

constexpr std::int32_t max_table_rows = INT32_MAX;  // rows a record count holds

// Refuses a table saved as UTF-16, or with a UTF-8 byte order mark that no
// header skip drops.
int check_table_start(ddf::run& r, table_start kind, bool skip_header, const char* path)
{
    switch (kind) {
    case table_start::utf16_le:
    case table_start::utf16_be:
        ddf::msg(r,
                 "Text file '%s' is UTF-16 text (%s); tables are ISO-8859-1 (Latin-1) bytes: save it again as "
                 "ISO-8859-1 or Latin-1 (in Excel as \"Text (Tab delimited)\", not \"Unicode Text\").\n",
                 path, kind == table_start::utf16_le ? "little-endian" : "big-endian");
        return -1;
    case table_start::utf8_bom:
        if (skip_header)
            return 0;  // dropped with the header line
        ddf::msg(r,
                 "Text file '%s' starts with a UTF-8 byte order mark (EF BB BF), which would go into its first "
                 "cell; save it as ISO-8859-1 (Latin-1) without the mark.\n",
                 path);
        return -1;
    default:
        return 0;
    }
}

const char* field_name(ddf::run& r, std::int32_t field)
{
    const ddf::field_table_t& t = r.field_table;
    return field >= 0 && field < t.count ? t.fields[field].name : "";
}

// A table whose every text with a byte above 127 is UTF-8 was saved as
// UTF-8: its texts would go into the DAT file as two or three Latin-1
// characters each. Latin-1 accents almost never form UTF-8 by chance.
int check_utf8(ddf::run& r, const text_findings& f, const char* path)
{
    if (!f.all_utf8 || f.first_multibyte.row < 0)
        return 0;
    ddf::msg(r,
             "Text file '%s' is UTF-8 text, not ISO-8859-1 (Latin-1): row %d, field %d (name: %s) holds '%s', "
             "which reads as '%s' in UTF-8; save the table as ISO-8859-1 (Latin-1).\n",
             path, f.first_multibyte.row, f.first_multibyte.field, field_name(r, f.first_multibyte.field),
             latin1_as_utf8(f.multibyte_text).c_str(), f.multibyte_text.c_str());
    return -1;
}

// One line each, starting "Warning: ", for what was written but may not be
// what the user meant.
void print_warnings(ddf::run& r, const text_findings& f)
{
    // One finding reads as one ("1 cell is"), not as "1 cells are".
    const bool one_c1 = f.c1_bytes == 1;
    if (f.c1_bytes > 0)
        ddf::msg(r,
                 "Warning: %d %s 0x80 to 0x9F in UNICODE texts %s U+0080 to U+009F; "
                 "the first is in row %d, field %d (name: %s).\n",
                 f.c1_bytes, one_c1 ? "byte" : "bytes",
                 one_c1 ? "becomes a control character" : "become control characters", f.first_c1.row, f.first_c1.field,
                 field_name(r, f.first_c1.field));
    const bool one_quoted = f.quoted_cells == 1;
    if (f.quoted_cells > 0)
        ddf::msg(r,
                 "Warning: %d %s quoted as a spreadsheet quotes a cell holding '\"', and %s quotes go "
                 "into the DAT file; the first is in row %d, field %d (name: %s).\n",
                 f.quoted_cells, one_quoted ? "cell is" : "cells are", one_quoted ? "its" : "their", f.first_quoted.row,
                 f.first_quoted.field, field_name(r, f.first_quoted.field));
}

void print_row_error(ddf::run& r, std::int32_t row, std::int32_t field)
{
    const ddf::field_table_t& t = r.field_table;
    const char* name = field < t.count ? t.fields[field].name : "";
    ddf::msg(r, "Reading row error:\n  row: %d\n  field: %d / %d (name: %s)\n\n", row, field, t.count - 1, name);
}

int table_changed(ddf::run& r, const char* path)
{
    ddf::msg(r, "Text file '%s' changed while it was read; no DAT file is written.\n", path);
    return -1;
}

// Reads every row and writes its record; then the trailer and, with RECCNT
// OFF, the record count over the placeholder. 0 or -1 after the message.
int convert_rows(ddf::run& r, text_scanner& sc, dat_output& out, const ddf::command_line& cli,
                 back_substitutions& subst)
{
    const bool count_word = r.field_table.settings.reccnt < 0;
    if (count_word)
        out.put_u32(0);  // placeholder, overwritten once the rows are counted
    const row_plan plan(r);
    for (std::int32_t row = 0;; ++row) {
        std::int32_t fail_field = 0;
        subst.row = row;
        row_status st = plan.read(sc, out, fail_field, subst);
        if (sc.read_error()) {
            ddf::msg(r, "Cannot read input TEXT file '%s'.\n", cli.input_path);
            return -1;
        }
        if (st == row_failed) {
            // The last line without its line break: say so, the report alone
            // reads as if the row were too long.
            if (fail_field == r.field_table.count && sc.at_end())
                ddf::msg(r, "The table ends without a line break after row %d.\n", row);
            print_row_error(r, row, fail_field);
            // A table cut short under us ends in the middle of a row.
            return sc.changed() ? table_changed(r, cli.input_path) : -1;
        }
        if (st == row_end_of_table) {
            if (sc.changed())
                return table_changed(r, cli.input_path);
            if (check_utf8(r, subst.findings, cli.input_path) != 0)
                return -1;
            write_trailer(out);
            if (count_word && out.patch_u32_at_start(static_cast<std::uint32_t>(row)) != 0)
                return -1;
            return out.commit();
        }
        // The count word is signed: one row more and qxdisasm would read
        // the file as empty. (The row's record is in the output already,
        // which is then dropped whole.)
        if (row == max_table_rows) {
            ddf::msg(r, "The table has more than %d rows, more than a DAT file can count.\n", max_table_rows);
            print_row_error(r, row, r.field_table.count);
            return -1;
        }
        if (out.failed())
            return -1;
    }
}

}  // namespace

int run_conversion(ddf::run& r, const ddf::command_line& cli, back_substitutions& subst, const memory_io* io)
{
    if (!cli.header_wanted)
        r.field_table.settings.header = 0;
    if (post_parse_init(r) != 0) {
        ddf::msg(r, "Post-parse init failed (check ddf file '%s').\n", cli.ddf_path);
        return -1;
    }
    const bool skip_header = r.field_table.settings.header != 0;
    text_scanner sc;
    // An empty line of a one-column table is a record whose cell is empty;
    // in wider tables it can be no row and is skipped as it always was.
    sc.set_line_per_row(cells_per_row(r) == 1);
    dat_output out;
    std::string written;
    if (io) {
        sc.open_text(io->table, skip_header);
        out.open_memory(&written);
    } else {
        if (sc.open(r.messages, cli.input_path, skip_header) != 0) {
            ddf::msg(r, "Cannot open input TEXT file '%s'.\n", cli.input_path);
            return -1;
        }
        if (out.open(r.messages, cli.output_path) != 0)
            return -1;
    }
    if (check_table_start(r, sc.start_kind(), skip_header, cli.input_path) != 0)
        return -1;
    if (skip_header && sc.header_kept() && check_dropped_line(r, sc.header_line()) != 0)
        return -1;
    // On failure the output object removes its temporary file when it goes
    // out of scope, and the output path stays as it was.
    if (convert_rows(r, sc, out, cli, subst) != 0)
        return -1;
    print_warnings(r, subst.findings);
    if (io)
        *io->dat = std::move(written);
    return 0;
}

}  // namespace qxasm
