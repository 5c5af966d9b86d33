// One converter run from pooler set-up to pooler report.
#include "converter_run.h"

#include <cstdio>
#include <new>

#include "pooler.h"
#include "run.h"
#include "value_store.h"

namespace ddf {

int run_converter(run& r, const std::function<int()>& steps)
{
    clear_field_table(r.field_table);
    // Stays -1 when pooler set-up fails, since steps is then never called.
    int status = -1;
    if (pooler_setup(r) == 0) {
        try {
            status = steps();
        } catch (const std::bad_alloc&) {
            msg_line(r, "Out of memory - aborting.");
            status = -1;
        }
    }
    // Reached after failed set-up, failed steps and caught memory exhaustion alike.
    pooler_report_and_release(r);
    release_all_stores(r);
    std::fflush(stdout);
    return status;
}

int run_program(run& r, const converter_program& program, int argc, char** argv, const converter_steps& steps)
{
    // Parsing runs inside the callback, so a refused command line still ends with the pooler
    // report, and running out of memory while collecting file names is caught.
    return run_converter(r, [&] {
        msg_line(r, program.banner);
        command_line cli;
        if (parse_command_line(r.messages, argc, argv, program.option_string, program.usage_lines, cli) != 0)
            return -1;
        return steps(cli);
    });
}

int run_in_memory(run& r, const converter_program& program, const memory_input& in, message_capture* messages,
                  const converter_steps& steps)
{
    const command_line cli = command_line_of(in);
    // Kept so that a capture already active on r resumes afterwards.
    message_capture* outer = r.messages.capture;
    capture_messages(r.messages, messages);
    int status = run_converter(r, [&] {
        msg_line(r, program.banner);
        return steps(cli);
    });
    // Only now, because run_converter issues the pooler report before returning and that belongs
    // in messages too.
    capture_messages(r.messages, outer);
    return status;
}

}  // namespace ddf
