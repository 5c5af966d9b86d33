// The qxdisasm driver: every step prints its own message on failure, and the
// pooler report is the last line of every run.
#include "driver.h"

#include <string_view>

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

int run_steps(int argc, char** argv)
{
    ddf::msg_line("\nQx disasm 0.98 by Norvik.\n");
    ddf::command_line cli;
    if (ddf::parse_command_line(argc, argv, option_string, usage_lines, cli) != 0)
        return -1;
    if (ddf::load_definition(cli.ddf_path, false) != 0)
        return -1;
    return run_conversion(cli);
}

} // namespace

int qxdisasm_main(int argc, char** argv)
{
    return ddf::run_converter(run_steps, argc, argv);
}

} // namespace disasm
