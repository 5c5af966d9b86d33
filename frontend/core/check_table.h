// "Check table": qxasm converts the editor's table with the exported
// definition that the open kept, into scratch files in the work directory
// that are removed again. Only its row-error report is read; qxasm stays the
// judge of what a table may hold.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "paths.h"
#include "row_error.h"
#include "text_lines.h"
#include "ui.h"

namespace quillory {

struct TableCheck {
    enum class Result {
        Ok,            // qxasm wrote the DAT file
        RowError,      // qxasm refused a row: `error`
        Failed,        // qxasm wrote nothing and reported no row (a bad definition, no qxasm, ...)
        NoDefinition,  // the open's export is not in the work directory (a completed save removes it)
    };
    Result result = Result::Failed;
    std::optional<RowError> error;
    LineList output;  // qxasm's standard output
};

// Runs the check of `lines` for the opened file's stem S (definition
// W + "new-" + S + "ddf"). Raises FileError when the scratch table cannot be
// written or the converter folder cannot be entered.
TableCheck CheckTable(const Paths& paths, const std::string& stem, const LineList& lines);
// The same for the lines of the blocks' text (SplitLines of it); `read` is
// called once the blocks have been read for the last time (the scratch table
// is written), before qxasm runs.
TableCheck CheckTable(const Paths& paths, const std::string& stem, const TextBlocks& blocks,
                      const std::function<void()>& read = {});

}  // namespace quillory
