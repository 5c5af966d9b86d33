// What every fuzz target shares: a private scratch directory for the files a
// converter reads and writes, running a converter's main in this process with
// its messages captured, and stopping loudly when a check fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "field_table.h"
#include "messages.h"

namespace fuzz {

// A directory that belongs to this process alone (memory-backed under
// /dev/shm when that exists), removed at exit.
const std::string& scratch_dir();
// scratch_dir() + "/" + name.
std::string scratch_path(std::string_view name);

// Writes bytes to path, created or truncated; a failure ends the process
// (the fuzzer cannot go on without its files).
void write_file(const std::string& path, std::string_view bytes);
// The file's bytes, or nothing when it does not exist.
std::optional<std::string> read_file(const std::string& path);
void remove_file(const std::string& path);

struct run_result {
    int status = 0;
    ddf::message_capture messages;
};

using main_function = int (*)(int, char**);

// Runs main_fn with argv = {program, args...}, every converter message going
// into the result instead of the real streams.
run_result run_main(main_function main_fn, const char* program, const std::vector<std::string>& args);

// Runs (a private copy of) the built program at path with the same arguments
// in a child process
// (its standard output and standard error captured, as the in-process run
// captures its messages), for comparing a fresh process with a run in this
// one. A status of 0-255 becomes -1 for 255, as main's -1 does.
run_result run_program(const std::string& path, const std::vector<std::string>& args);

// Whether this input also runs the program itself in a child process: one
// input in program_check_period, chosen by a hash of all its bytes, so that
// a crash input reproduces its check. A child costs as much as hundreds of
// runs in process.
inline constexpr std::uint32_t program_check_period = 1000;
bool checks_program(const std::uint8_t* data, std::size_t size);

// Fails unless the child run gave the same status and messages as the
// in-process one.
void check_same_as_program(const run_result& in_process, const run_result& program);

// Loads the definition at path as the converters do, with its messages going
// into messages, calls each for every field, and releases the definition
// again; false (and no call) when it does not load.
bool for_each_loaded_field(const std::string& path, ddf::message_capture& messages,
                           const std::function<void(const ddf::field_def&)>& each);

// Prints what went wrong and the run's messages on standard error, then
// aborts, so that libFuzzer keeps the input as a crash.
[[noreturn]] void fail(std::string_view what, const run_result* run = nullptr);

}  // namespace fuzz
