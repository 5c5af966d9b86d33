// Carrying a difference table (the user's edits) onto another table: records
// matched by key, columns by name. A change applies where the cell still holds
// its old value or already holds its new one; anything else is a conflict, and
// any conflict means no output at all.
#pragma once

#include "cell_values.h"
#include "diff_cli.h"

namespace ddf {
struct run;
}  // namespace ddf

namespace qxdiff {

// Applies cmd.first_path (CHANGES) to cmd.second_path (BASE) into
// cmd.output_path. Returns 0 when everything applied (the output written),
// 1 on conflicts (every one listed, no output), -1 after the message on an
// error.
int apply_changes(ddf::run& r, const diff_command& cmd, const value_rules& rules);

}  // namespace qxdiff
