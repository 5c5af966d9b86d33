// The frame shared by both converters' runs: a fresh field table and pooler,
// the program's own steps, and the pooler report as the last line whatever
// happened, so each converter's main only supplies its steps.
#pragma once

#include <functional>

namespace ddf {

// Clears the field table, sets up the pooler, runs steps (which return 0 or -1)
// unless set-up failed, turns memory exhaustion into a one-line message, then
// prints the pooler report, releases the pooler and the value stores and
// flushes standard output. Returns the status of the run.
int run_converter(const std::function<int()>& steps);

}  // namespace ddf
