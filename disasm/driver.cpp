// The qxdisasm driver: every step prints its own message on failure, and the
// pooler report is the last line of every run. The program and a run in
// memory take the same steps after the command line.
#include "driver.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "char_maps.h"
#include "conversion.h"
#include "converter_cli.h"
#include "converter_run.h"
#include "definition_loader.h"
#include "run.h"

namespace disasm {

namespace {

constexpr const char* option_string = ":qd:e:";

constexpr std::string_view usage_lines[] = {
    "qxdisasm <-d ddf_file> [-e <file>] [-q] input_file output_file\n",
    "-d <file>   : DAT definition file",
    "-e <file>   : export ddf file",
    "-q          : don't output header\n",
};

constexpr ddf::converter_program program = {"\nQx disasm 0.98 by Norvik.\n", option_string, usage_lines};

// From the definition to the export; io replaces the files when given.
int run_loaded(ddf::run& r, const ddf::command_line& cli, const ddf::memory_input* in, const memory_io* io)
{
    int loaded =
        in ? ddf::load_definition_text(r, in->definition, cli.ddf_path) : ddf::load_definition(r, cli.ddf_path, false);
    if (loaded != 0)
        return -1;
    return run_conversion(r, cli, io);
}

}  // namespace

int qxdisasm_main(ddf::run& r, int argc, char** argv)
{
    return ddf::run_program(r, program, argc, argv,
                            [&](const ddf::command_line& cli) { return run_loaded(r, cli, nullptr, nullptr); });
}

int qxdisasm_main(int argc, char** argv)
{
    auto r = std::make_unique<ddf::run>();
    return qxdisasm_main(*r, argc, argv);
}

ddf::memory_result qxdisasm_in_memory(ddf::run& r, const ddf::memory_input& in)
{
    ddf::memory_result result;
    std::string table;
    std::string exported;
    memory_io io{{reinterpret_cast<const std::uint8_t*>(in.input.data()), in.input.size()}, &table, &exported};
    result.status = ddf::run_in_memory(r, program, in, &result.messages,
                                       [&](const ddf::command_line& cli) { return run_loaded(r, cli, &in, &io); });
    if (result.status == 0) {
        result.output = std::move(table);
        if (in.with_export)
            result.exported = std::move(exported);
    }
    return result;
}

ddf::memory_result qxdisasm_in_memory(const ddf::memory_input& in)
{
    auto r = std::make_unique<ddf::run>();
    return qxdisasm_in_memory(*r, in);
}

}  // namespace disasm
