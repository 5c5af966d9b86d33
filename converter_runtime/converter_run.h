// The frame shared by both converters' runs, over the run object the driver
// made: a cleared field table and a fresh pooler, the banner, the command line
// (or the in-memory run's equivalent), the program's own steps, and the pooler
// report as the last line whatever happened, so each converter's driver only
// supplies what is its own.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "converter_cli.h"
#include "memory_run.h"

namespace ddf {

struct run;

// Clears r's field table, sets up its pooler, runs steps (which return 0 or -1)
// unless set-up failed, turns memory exhaustion into a one-line message, then
// prints the pooler report, releases the pooler and the value stores and
// flushes standard output. Returns the status of the run.
int run_converter(run& r, const std::function<int()>& steps);

// What tells one converter program from the other before its steps.
struct converter_program {
    std::string_view banner;  // printed first, as a line
    const char* option_string;
    std::span<const std::string_view> usage_lines;
};

// The steps after the command line: 0 or -1, the failing step printed.
using converter_steps = std::function<int(const command_line&)>;

// The program's run: in run_converter, the banner, the command line parsed
// (its own messages when it is refused), then steps.
int run_program(run& r, const converter_program& program, int argc, char** argv, const converter_steps& steps);

// The same run in memory: every message of r into *messages, the command line the
// program would have parsed for in, then steps. Returns the status.
int run_in_memory(run& r, const converter_program& program, const memory_input& in, message_capture* messages,
                  const converter_steps& steps);

}  // namespace ddf
