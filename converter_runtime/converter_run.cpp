// One converter run from pooler set-up to pooler report.
#include "converter_run.h"

#include <cstdio>
#include <new>

#include "field_table.h"
#include "messages.h"
#include "pooler.h"
#include "value_store.h"

namespace ddf {

int run_converter(const std::function<int()>& steps)
{
    clear_field_table();
    int status = -1;
    if (pooler_setup() == 0) {
        try {
            status = steps();
        } catch (const std::bad_alloc&) {
            msg_line("Out of memory - aborting.");
            status = -1;
        }
    }
    pooler_report_and_release();
    release_all_stores();
    std::fflush(stdout);
    return status;
}

int run_program(const converter_program& program, int argc, char** argv, const converter_steps& steps)
{
    return run_converter([&] {
        msg_line(program.banner);
        command_line cli;
        if (parse_command_line(argc, argv, program.option_string, program.usage_lines, cli) != 0)
            return -1;
        return steps(cli);
    });
}

int run_in_memory(const converter_program& program, const memory_input& in, message_capture* messages,
                  const converter_steps& steps)
{
    const command_line cli = command_line_of(in);
    message_capture* outer = current_capture();
    capture_messages(messages);
    int status = run_converter([&] {
        msg_line(program.banner);
        return steps(cli);
    });
    capture_messages(outer);
    return status;
}

}  // namespace ddf
