// The comparison of two tables: records matched by the key column, columns by
// name, one line of the difference table per changed cell, added or removed
// record and added or dropped column, then the summary on the log.
#pragma once

#include "cell_values.h"
#include "diff_cli.h"

namespace ddf {
struct run;
}  // namespace ddf

namespace qxdiff {

// Special words of the difference table.
inline constexpr std::string_view diff_header = "key\tcolumn\told\tnew";
inline constexpr std::string_view added_word = "(added)";
inline constexpr std::string_view removed_word = "(removed)";
inline constexpr std::string_view column_word = "(column)";

// Compares cmd.first_path (OLD) with cmd.second_path (NEW). Returns 0 when
// they hold the same, 1 when they differ, -1 after the message on an error
// (the output is then left as it was).
int compare_tables(ddf::run& r, const diff_command& cmd, const value_rules& rules);

}  // namespace qxdiff
