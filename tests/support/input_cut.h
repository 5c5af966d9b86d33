// An input cut short by another program while a converter reads it: the
// converter is started, and once its output has begun (a file beside the
// known ones holds data: the output under its temporary name) the input is
// cut. Whether the cut fell inside the run depends on how fast the machine
// switches, so callers try again when it did not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run_program.h"

namespace test_support {

// Whether dir holds a file with data whose name is not among known.
bool output_has_begun(const std::string& dir, const std::vector<std::string>& known);

struct cut_run {
    program_result result;
    bool cut_in_time = false;  // the input was cut before the program ended
};

// Runs program with args and cuts the file at input to cut_size bytes once
// output_has_begun(dir, known), if the program has not ended by then.
cut_run run_cutting_input(const char* program, const std::vector<std::string>& args, const std::string& dir,
                          const std::vector<std::string>& known, const std::string& input, std::uintmax_t cut_size);

}  // namespace test_support
