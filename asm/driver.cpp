// The qxasm driver: every step prints its own message on failure, the row
// loop writes each record as soon as its row is read, and the pooler report
// is the last line of every run.
#include "driver.h"

#include <cstdint>
#include <string_view>

#include "char_maps.h"
#include "converter_cli.h"
#include "converter_run.h"
#include "dat_output.h"
#include "definition_loader.h"
#include "field_table.h"
#include "messages.h"
#include "post_parse_init.h"
#include "record_writer.h"
#include "row_decoder.h"
#include "text_scanner.h"

namespace qxasm {

namespace {

constexpr const char* option_string = ":qd:";

constexpr std::string_view usage_lines[] = {
    "qxasm <-d ddf_file> [-q] input_file output_file\n",
    "-d <file>   : DAT definition file",
    "-q          : assume no header\n",
};

void print_row_error(std::int32_t row, std::int32_t field)
{
    const ddf::field_table_t& t = ddf::field_table;
    const char* name = field < t.count ? t.fields[field].name : "";
    ddf::msg("Reading row error:\n  row: %d\n  field: %d / %d (name: %s)\n\n", row, field, t.count - 1, name);
}

// Reads every row and writes its record; then the trailer and, with RECCNT
// OFF, the record count over the placeholder. 0 or -1 after the message.
int convert_rows(text_scanner& sc, dat_output& out, const ddf::command_line& cli)
{
    const bool count_word = ddf::field_table.settings.reccnt < 0;
    if (count_word)
        out.put_u32(0);  // placeholder, overwritten once the rows are counted
    for (std::int32_t row = 0;; ++row) {
        std::int32_t fail_field = 0;
        row_status st = read_row(sc, fail_field);
        if (sc.read_error()) {
            ddf::msg("Cannot read input TEXT file '%s'.\n", cli.input_path);
            return -1;
        }
        if (st == row_failed) {
            print_row_error(row, fail_field);
            return -1;
        }
        if (st == row_end_of_table) {
            write_trailer(out);
            if (count_word && out.patch_u32_at_start(static_cast<std::uint32_t>(row)) != 0)
                return -1;
            return out.commit();
        }
        write_record(out);
        if (out.failed())
            return -1;
    }
}

int convert(const ddf::command_line& cli)
{
    if (!cli.header_wanted)
        ddf::field_table.settings.header = 0;
    if (post_parse_init() != 0) {
        ddf::msg("Post-parse init failed (check ddf file '%s').\n", cli.ddf_path);
        return -1;
    }
    text_scanner sc;
    if (sc.open(cli.input_path, ddf::field_table.settings.header != 0) != 0) {
        ddf::msg("Cannot open input TEXT file '%s'.\n", cli.input_path);
        return -1;
    }
    dat_output out;
    if (out.open(cli.output_path) != 0) {
        ddf::msg("Cannot open output DAT file '%s'.\n", cli.output_path);
        return -1;
    }
    // On failure the output object removes its temporary file when it goes
    // out of scope, and the output path stays as it was.
    return convert_rows(sc, out, cli);
}

int run_steps(int argc, char** argv)
{
    ddf::msg_line("\nQx asm 0.98 by Norvik.\n");
    ddf::command_line cli;
    if (ddf::parse_command_line(argc, argv, option_string, usage_lines, cli) != 0)
        return -1;
    if (ddf::load_definition(cli.ddf_path, true) != 0)
        return -1;
    ddf::build_byte_map();
    if (convert(cli) != 0)
        return -1;
    ddf::msg("\nTabs back subst. :  %d\n", back_subst.tabs);
    ddf::msg("CRs back subst.  :  %d\n", back_subst.crs);
    ddf::msg("NLs back subst.  :  %d\n\n", back_subst.nls);
    return 0;
}

}  // namespace

int qxasm_main(int argc, char** argv)
{
    back_subst = {};
    return ddf::run_converter(run_steps, argc, argv);
}

}  // namespace qxasm
