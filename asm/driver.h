// qxasm's program steps: pooler, banner, command line, definition loading,
// conversion of the text table into a DAT file, back-substitution report,
// pooler report. Kept apart from main so tests can run it in process, and
// the same steps over strings instead of files.
#pragma once

#include "memory_run.h"

namespace qxasm {

// Runs qxasm once. Returns 0 on success, -1 on any failure (255 to a shell).
// Resets the global state it uses, so it may be called repeatedly.
int qxasm_main(int argc, char** argv);

// The same run as "qxasm -d DEF [-q] INPUT OUTPUT" over in.definition and
// in.input, the names in "in" standing for the files in the messages; touches
// no file. The messages go into the result (ending any capture before).
ddf::memory_result qxasm_in_memory(const ddf::memory_input& in);

}  // namespace qxasm
