// Pieces that the open and the save workflows share: the program-log
// separators, the file filter of the game-file dialogs, the message about a
// user's file in W, a step helper that deletes a work file and writes its
// program-log line, and the way a failed file step ends a command.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "file_error.h"
#include "function_.h"
#include "paths.h"
#include "tool_steps.h"
#include "ui.h"
#include "work_file_removal.h"

namespace quillory {

// Opens and closes each command in the program log.
inline constexpr std::string_view kCommandRule = "------------------------------";
// Brackets the tool phase of a command.
inline constexpr std::string_view kToolRule = "++++++++++++++++++++++++++++++";

inline constexpr std::string_view kGameFileFilter =
    "All Formats|*.dat;*.ini;*.int|DAT Files|*.dat|INI Files|*.ini|INT Files|*.int|All Files|*.*";

// The converters write their output under a temporary name with these
// prefixes beside it, renamed to the output's name once complete.
inline constexpr std::string_view kDisasmTempPrefix = ".qxdisasm-";
inline constexpr std::string_view kAsmTempPrefix = ".qxasm-";

// How many leading lines of each tool's standard output are not shown: the
// encryption tool's two banner lines, the converters' empty line before theirs.
inline constexpr std::size_t kEncDecHiddenLines = 2;
inline constexpr std::size_t kConverterHiddenLines = 1;

// The message box for a user's file that lies in W, where the commands would
// take it for one of their work files and delete it.
inline std::string InWorkDirectoryText(const std::string& path, std::string_view advice)
{
    return "File " + path + " lies in the temp directory!" + "\r" + "The temp directory is for work files only." +
           "\r" + "" + "\r" + std::string(advice);
}

// Work files are named relative to W; the program log shows them as
// P + "temp" + separator + name.
class WorkFiles {
public:
    WorkFiles(UI& ui, const Paths& paths) : ui_(ui), paths_(paths) {}

    std::string Path(const std::string& name) const { return paths_.work + name; }
    // The name as the program log writes it.
    std::string Shown(const std::string& name) const
    {
        return paths_.program + std::string(kWorkDirName) + std::string(kSeparator) + name;
    }
    void Log(std::string_view line) { ui_.AppendProgramLog(std::string(line)); }
    // Removes W + name and logs "File <shown> deleted.".
    void DeleteLogged(const std::string& name)
    {
        DeleteFileIfExists(Path(name));
        Log("File " + Shown(name) + " deleted.");
    }
    // The clean-up after a failed or cancelled step: removes W + name and
    // logs it only when there was such a file.
    void DeleteIfPresentLogged(const std::string& name)
    {
        if (FileExists(Path(name)))
            DeleteLogged(name);
    }

    // What a converter that was ended (or crashed) left of its output: the
    // temporary files it writes beside the output in W and renames when done.
    void DeleteConverterLeftovers()
    {
        for (std::string_view prefix : {kDisasmTempPrefix, kAsmTempPrefix})
            for (const std::string& name : FilesStartingWith(paths_.work, prefix))
                DeleteLogged(name);
    }

    // A tool step is done when the tool ended with status 0 and `made` (a
    // name in W) exists. Otherwise logs "Error: <tool>: <verb> failed
    // (<reason>)." and raises the step's StepFailed.
    void CheckTool(const Tool& tool, const std::string& verb, const ToolResult& result, const std::string& tool_dir,
                   const std::string& made)
    {
        std::string reason =
            FailureReason(result.exit, FileExists(Path(made)), tool_dir + ProgramFile(tool.program), Shown(made));
        if (reason.empty())
            return;
        std::string what = std::string(tool.name) + ": " + LowerFirst(verb) + " failed (" + reason + ").";
        Log("Error: " + what);
        throw ToolFailure(tool, what, result);
    }

private:
    UI& ui_;
    const Paths& paths_;
};

// Removes work files: they leave their names on a step's thread and their
// space later (work_file_removal.h), then "File <shown> deleted." is logged
// for each, in order, as DeleteLogged does; a removal that fails is raised
// after the lines of those before it.
inline void DeleteLoggedInStep(WorkFiles& work, StepRunner& steps, const std::vector<std::string>& names)
{
    std::size_t removed = 0;
    std::exception_ptr failure;
    steps.Run({"Removing work files...", "", false}, [&] {
        try {
            RemoveWorkFilesLater(work.Path(""), names, removed);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    for (std::size_t k = 0; k < removed; ++k)
        work.Log("File " + work.Shown(names[k]) + " deleted.");
    if (failure)
        std::rethrow_exception(failure);
}

// Runs a workflow's steps. When a step fails or is cancelled, clean_up runs
// (the workflow's own files and values), then the user is told: the failed
// step's log pane and message box, or "Cancelled." in the status bar after
// "Cancelled: <step>" in the program log; after_cancel runs between a
// cancelled step's clean-up and that status. True when the steps ran to the
// end.
template <typename Steps, typename CleanUp, typename AfterCancel>
bool RunWorkflowSteps(UI& ui, WorkFiles& work, Steps&& steps, CleanUp&& clean_up, AfterCancel&& after_cancel)
{
    try {
        steps();
        return true;
    } catch (const StepFailed& failed) {
        clean_up();
        ui.ShowLogPane(failed.pane);
        ui.ShowMessageBox(failed.text);
    } catch (const StepCancelled& cancelled) {
        work.Log("Cancelled: " + cancelled.step);
        clean_up();
        after_cancel();
        ui.ShowStatus("Cancelled.");
    }
    return false;
}

template <typename Steps, typename CleanUp>
bool RunWorkflowSteps(UI& ui, WorkFiles& work, Steps&& steps, CleanUp&& clean_up)
{
    return RunWorkflowSteps(ui, work, std::forward<Steps>(steps), std::forward<CleanUp>(clean_up), [] {});
}

// The last lines of a clean-up: the tool phase's rule when the phase was
// open, then the command's.
inline void CloseLogRules(WorkFiles& work, bool tool_rule_open)
{
    if (tool_rule_open)
        work.Log(kToolRule);
    work.Log(kCommandRule);
}

// Runs a command; a file step that fails ends it there and its error is
// shown, with the log lines and work files of the steps before left as they are.
template <typename Command>
void ShowingFileErrors(UI& ui, Command&& command)
{
    try {
        command();
    } catch (const FileError& error) {
        ui.ShowFileError(error.what());
    }
}

}  // namespace quillory
