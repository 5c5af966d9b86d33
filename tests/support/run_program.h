// Runs a built program as a child process for end-to-end tests: no shell, no
// standard input, both output streams captured in full, exit status reported.
#pragma once

#include <string>
#include <vector>

namespace test_support {

struct program_result {
    std::string out;      // everything the program wrote on standard output
    std::string err;      // everything it wrote on standard error
    int exit_code = -1;   // 0-255 when it exited; -1 when a signal ended it
    int term_signal = 0;  // the signal that ended it, else 0
};

// Runs path with the given arguments (argv[0] is path itself; args follow it)
// in working directory cwd (empty: the caller's). Standard input is /dev/null.
// extra_env holds "NAME=value" entries set on top of the caller's environment;
// an entry "NAME" without '=' removes NAME. Both pipes are drained together,
// so a child that writes much to either stream cannot block.
// A program that cannot be started gives exit code 127 and a line on err.
program_result run_program(const std::string& path, const std::vector<std::string>& args, const std::string& cwd = {},
                           const std::vector<std::string>& extra_env = {});

// The paths of the converters and of qxdiff as built next to the tests.
const char* qxdisasm_path();
const char* qxasm_path();
const char* qxdiff_path();

}  // namespace test_support
