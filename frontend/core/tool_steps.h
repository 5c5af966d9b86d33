// How the workflows run their long steps and judge their tools: each step runs
// through UI::RunStep off the window's thread, a tool step is done only when
// the tool ended with status 0 and wrote the file it was asked for, and a
// failed or cancelled step ends the command by an exception that the command
// turns into its own clean-up and report.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cancellation.h"
#include "function_.h"
#include "ui.h"

namespace quillory {

// A tool as the workflows know it.
struct Tool {
    std::string_view name;     // as the user sees it: "qxencdec", "qxdisasm", "qxasm"
    std::string_view program;  // the program file in its directory
    Pane log;                  // the pane that shows its standard output
    std::string_view tab;      // that pane's tab caption
    std::size_t hidden_lines;  // leading lines of its standard output that are not shown
    bool converter;            // its output is banner, messages, statistics, pooler report
};

// The file name of a tool's program as it lies in its directory (on Windows
// with ".exe", which the runner adds to a bare name).
std::string ProgramFile(std::string_view program);

Tool EncDecTool();
Tool DisasmTool();
Tool AsmTool();

// A tool step ended without its file (a report is shown once the command has
// cleaned up). `text` is the message box, `pane` the log to bring forward.
struct StepFailed {
    std::string text;
    Pane pane;
};

// The user cancelled; `step` is the status text of the step that was running.
struct StepCancelled {
    std::string step;
};

// What a tool run left: how it ended and its two output streams as lines.
struct ToolResult {
    ToolExit exit;
    LineList output;
    LineList errors;
};

// At most this many of a tool's own lines are quoted in a message box; its log
// pane holds them all.
inline constexpr std::size_t kMaxQuotedLines = 12;

// The lines in which a tool says what went wrong: its standard error, then its
// standard output without the hidden lines, a converter's banner and pooler
// report, and empty lines; at most kMaxQuotedLines.
LineList FailureLines(const Tool& tool, const LineList& output, const LineList& errors);

// "exit status 1", "the program ... could not be started", and so on; empty
// when the run succeeded and `made` is true.
std::string FailureReason(const ToolExit& exit, bool made, const std::string& program_path,
                          const std::string& shown_output);

// True when qxdisasm's standard output says that the DAT file's bytes do
// not follow the definition (a scan error, a count out of range, a field or
// the record count running past the end), not that a file or the
// definition itself is at fault: most often a definition of the other
// chronicle.
bool ReportsDataMismatch(const LineList& output);

// qxasm's warning lines ("Warning: ..."): what it wrote but the user may not
// have meant; the conversion went on.
LineList WarningLines(const LineList& output);

// "Decrypting weapons.dat" -> "decrypting weapons.dat".
std::string LowerFirst(std::string text);

// The report of a failed tool step: `what` ("qxasm: converting ... failed
// (exit status 255).") and the tool's own lines, one a line, separated by
// "\r"; the pane to bring forward is the tool's log, or the error log when
// only that one holds what the tool said.
StepFailed ToolFailure(const Tool& tool, const std::string& what, const ToolResult& result);

class StepRunner {
public:
    StepRunner(UI& ui, Cancellation& cancel) : ui_(ui), cancel_(cancel) {}

    // Runs `work` through UI::RunStep; a FileError it raises is raised here,
    // on the caller's thread; afterwards a cancelled run raises StepCancelled.
    void Run(const Step& step, const std::function<void()>& work);

    // Runs a tool in the current directory as one step.
    ToolResult RunTool(const Step& step, const std::vector<std::string>& command);

private:
    UI& ui_;
    Cancellation& cancel_;
};

}  // namespace quillory
