// qxdiff's program steps: banner, command line, definition (with -d),
// the comparison or the apply, pooler report. Kept apart from main so tests
// can run it in process.
#pragma once

namespace qxdiff {

// Exit statuses, as diff and cmp have them.
inline constexpr int status_same = 0;     // equal tables; changes applied
inline constexpr int status_differ = 1;   // different tables; conflicts
inline constexpr int status_trouble = 2;  // any error

// Runs qxdiff once and returns its exit status.
int qxdiff_main(int argc, char** argv);

}  // namespace qxdiff
