// qxasm's program steps: pooler, banner, command line, definition loading,
// conversion of the text table into a DAT file, back-substitution report,
// pooler report. Kept apart from main so tests can run it in process.
#pragma once

namespace qxasm {

// Runs qxasm once. Returns 0 on success, -1 on any failure (255 to a shell).
// Resets the global state it uses, so it may be called repeatedly.
int qxasm_main(int argc, char** argv);

}  // namespace qxasm
