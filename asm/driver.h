// qxasm's program steps: pooler, banner, command line, definition loading,
// conversion of the text table into a DAT file, back-substitution report,
// pooler report. Kept apart from main so tests can run it in process, and
// the same steps over strings instead of files.
#pragma once

#include "memory_run.h"

namespace ddf {
struct run;
}  // namespace ddf

namespace qxasm {

// Runs qxasm once, in a run object of its own. Returns 0 on success, -1 on
// any failure (255 to a shell); it may be called repeatedly.
int qxasm_main(int argc, char** argv);
// The same in the run r, whose messages go where its sink says.
int qxasm_main(ddf::run& r, int argc, char** argv);

// The same run as "qxasm -d DEF [-q] INPUT OUTPUT" over in.definition and
// in.input, the names in "in" standing for the files in the messages; touches
// no file. The messages go into the result. The run is a fresh one, or r,
// which a process that runs many conversions may reuse (its pooler may keep
// blocks between runs).
ddf::memory_result qxasm_in_memory(const ddf::memory_input& in);
ddf::memory_result qxasm_in_memory(ddf::run& r, const ddf::memory_input& in);

}  // namespace qxasm
