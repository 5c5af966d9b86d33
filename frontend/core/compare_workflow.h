// "Compare with...": the open DAT table compared with a second game file of
// the same kind, perhaps of the other chronicle. The second file is decrypted
// and converted as "Open && decrypt file" does, into work files of its own;
// qxdiff compares the editor's table with it. The editor, the session and
// the open table's export are not touched.
#pragma once

#include <optional>
#include <string>

#include "paths.h"
#include "session.h"
#include "ui.h"

namespace quillory {

inline constexpr std::string_view kDiffProgram = "qxdiff";

// What the compare view shows: both tables and qxdiff's difference table,
// each with its header line.
struct CompareResult {
    std::string other_path;  // the second game file, as chosen
    LineList open_table;     // the editor's table (OLD)
    LineList other_table;    // the second file's table (NEW)
    LineList differences;    // key, column, old, new
};

// Whether the editor holds a DAT table that "Compare with..." can take.
bool CanCompare(const Session& session);

// Runs the command: asks for the second file and its chronicle, runs
// qxencdec, qxdisasm and qxdiff as steps, and removes its work files.
// Nothing when the user cancelled or a step failed (which is then shown).
std::optional<CompareResult> CompareWith1Click(UI& ui, const Paths& paths, const Session& session);

}  // namespace quillory
