// The qxasm driver: every step prints its own message on failure, and the
// pooler report is the last line of every run. The program and a run in
// memory take the same steps after the command line.
#include "driver.h"

#include <string>
#include <string_view>
#include <utility>

#include "char_maps.h"
#include "conversion.h"
#include "converter_cli.h"
#include "converter_run.h"
#include "definition_loader.h"
#include "messages.h"
#include "row_decoder.h"

namespace qxasm {

namespace {

constexpr const char* option_string = ":qd:";

constexpr std::string_view usage_lines[] = {
    "qxasm <-d ddf_file> [-q] input_file output_file\n",
    "-d <file>   : DAT definition file",
    "-q          : assume no header\n",
};

constexpr ddf::converter_program program = {"\nQx asm 0.98 by Norvik.\n", option_string, usage_lines};

// From the definition to the statistics; io replaces the files when given.
int run_loaded(const ddf::command_line& cli, const ddf::memory_input* in, const memory_io* io)
{
    int loaded =
        in ? ddf::load_definition_text(in->definition, cli.ddf_path) : ddf::load_definition(cli.ddf_path, true);
    if (loaded != 0)
        return -1;
    back_substitutions subst;
    if (run_conversion(cli, subst, io) != 0)
        return -1;
    ddf::msg("\nTabs back subst. :  %d\n", subst.tabs);
    ddf::msg("CRs back subst.  :  %d\n", subst.crs);
    ddf::msg("NLs back subst.  :  %d\n\n", subst.nls);
    return 0;
}

}  // namespace

int qxasm_main(int argc, char** argv)
{
    return ddf::run_program(program, argc, argv,
                            [](const ddf::command_line& cli) { return run_loaded(cli, nullptr, nullptr); });
}

ddf::memory_result qxasm_in_memory(const ddf::memory_input& in)
{
    ddf::memory_result r;
    std::string dat;
    memory_io io{in.input, &dat};
    r.status = ddf::run_in_memory(program, in, &r.messages,
                                  [&](const ddf::command_line& cli) { return run_loaded(cli, &in, &io); });
    if (r.status == 0)
        r.output = std::move(dat);
    return r;
}

}  // namespace qxasm
