// qxdisasm's program steps: pooler, banner, command line, definition loading,
// conversion, pooler report. Kept apart from main so tests can run it many
// times in one process.
#pragma once

namespace disasm {

// Runs qxdisasm once. Returns 0 on success, -1 on any failure (255 to a
// shell). Resets the global state it uses, so it may be called repeatedly.
int qxdisasm_main(int argc, char** argv);

} // namespace disasm
