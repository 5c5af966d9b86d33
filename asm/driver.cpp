// The qxasm driver: every step prints its own message on failure, and the
// pooler report is the last line of every run. The program and a run in
// memory take the same steps after the command line.
#include "driver.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "char_maps.h"
#include "conversion.h"
#include "converter_cli.h"
#include "converter_run.h"
#include "definition_loader.h"
#include "row_decoder.h"
#include "run.h"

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
int run_loaded(ddf::run& r, const ddf::command_line& cli, const ddf::memory_input* in, const memory_io* io)
{
    int loaded =
        in ? ddf::load_definition_text(r, in->definition, cli.ddf_path) : ddf::load_definition(r, cli.ddf_path, true);
    if (loaded != 0)
        return -1;
    back_substitutions subst;
    if (run_conversion(r, cli, subst, io) != 0)
        return -1;
    ddf::msg(r, "\nTabs back subst. :  %d\n", subst.tabs);
    ddf::msg(r, "CRs back subst.  :  %d\n", subst.crs);
    ddf::msg(r, "NLs back subst.  :  %d\n\n", subst.nls);
    return 0;
}

}  // namespace

int qxasm_main(ddf::run& r, int argc, char** argv)
{
    return ddf::run_program(r, program, argc, argv,
                            [&](const ddf::command_line& cli) { return run_loaded(r, cli, nullptr, nullptr); });
}

int qxasm_main(int argc, char** argv)
{
    auto r = std::make_unique<ddf::run>();
    return qxasm_main(*r, argc, argv);
}

ddf::memory_result qxasm_in_memory(ddf::run& r, const ddf::memory_input& in)
{
    ddf::memory_result result;
    std::string dat;
    memory_io io{in.input, &dat};
    result.status = ddf::run_in_memory(r, program, in, &result.messages,
                                       [&](const ddf::command_line& cli) { return run_loaded(r, cli, &in, &io); });
    if (result.status == 0)
        result.output = std::move(dat);
    return result;
}

ddf::memory_result qxasm_in_memory(const ddf::memory_input& in)
{
    auto r = std::make_unique<ddf::run>();
    return qxasm_in_memory(*r, in);
}

}  // namespace qxasm
