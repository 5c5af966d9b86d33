// What every fuzz target shares: a private scratch directory for the files
// that the programs read and write when a run in memory is compared with
// them, the comparison itself, and stopping loudly when a check fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "field_table.h"
#include "memory_run.h"
#include "messages.h"
#include "run.h"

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

// The one run object of this process, made before the first input and
// handed to every conversion of every input: its pooler keeps blocks from one
// input to the next (see LLVMFuzzerInitialize), and each run clears what it
// uses.
ddf::run& the_run();

// A converter run: in memory (qxasm_in_memory, qxdisasm_in_memory), or a
// program's, whose output files are not part of it.
using run_result = ddf::memory_result;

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

// Runs the program with args over the files that the run in memory named
// (the caller has written its input), output_path and export_path ("" for
// none) removed first, and fails unless it ends as the run in memory did and
// leaves the same output and export, or none where that run gave none.
void check_program_agrees(const std::string& program, const std::vector<std::string>& args, const run_result& memory,
                          const std::string& output_path, const std::string& export_path);

// Loads the definition text as the converters do, with its messages going
// into messages, calls each for every field, and releases the definition
// again; false (and no call) when it does not load.
bool for_each_loaded_field(ddf::run& r, std::string_view definition, ddf::message_capture& messages,
                           const std::function<void(const ddf::field_def&)>& each);

// Prints what went wrong and the run's messages on standard error, then
// aborts, so that libFuzzer keeps the input as a crash.
[[noreturn]] void fail(std::string_view what, const run_result* run = nullptr);

}  // namespace fuzz
