// The qxdisasm driver: every step prints its own message on failure, and the
// pooler report is the last line of every run. The program and a run in
// memory take the same steps after the command line.
#include "driver.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "char_maps.h"
#include "conversion.h"
#include "converter_cli.h"
#include "converter_run.h"
#include "definition_loader.h"
#include "messages.h"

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
int run_loaded(const ddf::command_line& cli, const ddf::memory_input* in, const memory_io* io)
{
    int loaded =
        in ? ddf::load_definition_text(in->definition, cli.ddf_path) : ddf::load_definition(cli.ddf_path, false);
    if (loaded != 0)
        return -1;
    return run_conversion(cli, io);
}

}  // namespace

int qxdisasm_main(int argc, char** argv)
{
    return ddf::run_program(program, argc, argv,
                            [](const ddf::command_line& cli) { return run_loaded(cli, nullptr, nullptr); });
}

ddf::memory_result qxdisasm_in_memory(const ddf::memory_input& in)
{
    ddf::memory_result r;
    std::string table;
    std::string exported;
    memory_io io{{reinterpret_cast<const std::uint8_t*>(in.input.data()), in.input.size()}, &table, &exported};
    r.status = ddf::run_in_memory(program, in, &r.messages,
                                  [&](const ddf::command_line& cli) { return run_loaded(cli, &in, &io); });
    if (r.status == 0) {
        r.output = std::move(table);
        if (in.with_export)
            r.exported = std::move(exported);
    }
    return r;
}

}  // namespace disasm
