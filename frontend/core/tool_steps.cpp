// The step runner and the texts of a failed tool step.
#include "tool_steps.h"

#include <exception>

#include "paths.h"

namespace quillory {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // substr clamps its count to the text's length, so a line shorter than the prefix compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool ReportsDataMismatch(const LineList& output)
{
    for (const std::string& line : output) {
        // Messages with a fixed start are matched at the line's start, those with a fixed middle
        // or end anywhere in it.
        const bool found =
            StartsWith(line, "File scan error:") ||
            line.find("runs past the end of the DAT file") != std::string::npos || StartsWith(line, "Read CNT in ") ||
            (StartsWith(line, "Counting field '") && line.find("is inappropriate") != std::string::npos) ||
            line.find("is too short to hold its record count") != std::string::npos;
        if (found)
            return true;
    }
    return false;
}

LineList WarningLines(const LineList& output)
{
    LineList warnings;
    for (const std::string& line : output)
        if (StartsWith(line, "Warning: "))
            warnings.push_back(line);
    return warnings;
}

std::string ProgramFile(std::string_view program)
{
    std::string file(program);
#ifdef _WIN32
    // A name without a dot gets the suffix, "qxasm" becoming "qxasm.exe"; one that has a dot is
    // kept.
    if (file.find('.') == std::string::npos)
        file += ".exe";
#endif
    return file;
}

Tool EncDecTool()
{
    // Positional values in Tool's field order; the 2 is hidden_lines and equals kEncDecHiddenLines
    // in workflow_steps.h.
    return {"qxencdec", kEncDecProgram, Pane::EncDecLog, "qxendec", 2, false};
}
Tool DisasmTool()
{
    return {"qxdisasm", kDisasmProgram, Pane::ConverterLog, "qxasm-disasm", 1, true};
}
Tool AsmTool()
{
    return {"qxasm", kAsmProgram, Pane::ConverterLog, "qxasm-disasm", 1, true};
}

LineList FailureLines(const Tool& tool, const LineList& output, const LineList& errors)
{
    LineList lines;
    auto quote = [&lines](const std::string& line) {
        if (!line.empty() && lines.size() < kMaxQuotedLines)
            lines.push_back(line);
    };
    // Standard error goes first, so 12 non-empty lines there leave no room for standard output.
    for (const std::string& line : errors)
        quote(line);
    bool banner = tool.converter;
    // For a converter printing "", a banner and "msg", k starts at 1, the banner is skipped and
    // "msg" is quoted. Output no longer than hidden_lines gives nothing.
    for (std::size_t k = tool.hidden_lines; k < output.size(); ++k) {
        const std::string& line = output[k];
        if (banner && !line.empty()) {
            banner = false;  // the converters' first line after the hidden one is their banner
            continue;
        }
        if (tool.converter && StartsWith(line, "Total allocated by pooler"))
            continue;
        quote(line);
    }
    return lines;
}

std::string FailureReason(const ToolExit& exit, bool made, const std::string& program_path,
                          const std::string& shown_output)
{
    switch (exit.how) {
    case ToolExit::How::NotStarted:
        return "the program " + program_path + " could not be started";
    case ToolExit::How::Killed:
        return "it was ended by signal " + std::to_string(exit.status);
    case ToolExit::How::Cancelled:
        return "cancelled";
    case ToolExit::How::Exited:
        break;
    }
    // The status is judged before the file: status 1 with no file made reads "exit status 1".
    if (exit.status != 0)
        return "exit status " + std::to_string(exit.status);
    if (!made)
        return "File " + shown_output + " was not created";
    return {};
}

std::string LowerFirst(std::string text)
{
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

StepFailed ToolFailure(const Tool& tool, const std::string& what, const ToolResult& result)
{
    std::string text = what;
    LineList quoted = FailureLines(tool, result.output, result.errors);
    // With the "\r" before each quoted line this leaves one blank line after `what`.
    if (!quoted.empty())
        text += "\r";
    for (const std::string& line : quoted)
        text += "\r" + line;
    // With hidden_lines 2 and two output lines the tool's own pane would be empty, so ErrorLog
    // comes forward if it has lines.
    bool log_shows_nothing = result.output.size() <= tool.hidden_lines;
    Pane pane = log_shows_nothing && !result.errors.empty() ? Pane::ErrorLog : tool.log;
    return {text, pane};
}

void StepRunner::Run(const Step& step, const std::function<void()>& work)
{
    // A cancel made before the step stops it here even when it is not cancellable, so its work
    // never begins.
    if (cancel_.Cancelled())
        throw StepCancelled{step.status};
    std::exception_ptr failure;
    ui_.RunStep(step, cancel_, [&] {
        // RunStep's work must raise nothing, so the exception is carried across the threads and
        // rethrown once RunStep has returned.
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // Tested before the cancel: a step that both failed and was cancelled reports its failure.
    if (failure)
        std::rethrow_exception(failure);
    if (step.cancellable && cancel_.Cancelled())
        throw StepCancelled{step.status};
}

ToolResult StepRunner::RunTool(const Step& step, const std::vector<std::string>& command)
{
    ToolResult result;
    // Capturing the local `result` by reference holds because RunStep returns only after the work
    // has ended.
    Run(step, [&] { result.exit = RunCaptured(command, result.output, result.errors, &cancel_); });
    return result;
}

}  // namespace quillory
