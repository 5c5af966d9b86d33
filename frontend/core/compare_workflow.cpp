// The compare command's steps, narrated in the program log as Open narrates
// its own. Every work file is named "cmp-..." so that nothing of the open
// table (its export "new-<stem>ddf" above all) is overwritten, and all of
// them are removed at the end, whatever happened.
#include "compare_workflow.h"

#include <utility>
#include <vector>

#include "function_.h"
#include "text_lines.h"
#include "tool_steps.h"
#include "workflow_steps.h"

namespace quillory {

namespace {

// Takes another game file through copying, decryption and conversion to text, writes the editor's
// table beside it, and runs the diff program over the two. CompareWith1Click makes a
// CompareCommand whose Run asks the user for the file and the chronicle and then hands Compare and
// CleanUp to RunWorkflowSteps. In Compare each step's output file is the input of a later one, so
// the order is fixed. The three resulting texts are read into the CompareResult before the work
// files are deleted. Two flags tell CleanUp how far Compare came.
Tool DiffTool()
{
    return {"qxdiff", kDiffProgram, Pane::ConverterLog, "qxasm-disasm", 1, true};
}

// Serves a single run: the names and flags are set along the way and not reset. It keeps
// references to the UI, paths and session, which must outlive it.
class CompareCommand {
public:
    CompareCommand(UI& ui, const Paths& paths, const Session& session)
        : ui_(ui), paths_(paths), session_(session), work_(ui, paths), steps_(ui, cancel_)
    {
    }

    // Gives nothing when the session does not qualify, a choice is cancelled or Compare does not
    // finish. No work file is touched until all questions are answered.
    std::optional<CompareResult> Run()
    {
        if (!CanCompare(session_)) {
            ui_.ShowMessageBox("Open a DAT table first: \"Compare with...\" compares it with another game file.");
            return std::nullopt;
        }
        std::optional<std::string> chosen = ui_.ChooseOpenFile("DAT Files|*.dat|All Files|*.*");
        if (!chosen)
            return std::nullopt;
        // The command creates and deletes files in the work directory, so its input has to come
        // from elsewhere.
        if (LiesInDirectory(*chosen, paths_.work)) {
            ui_.ShowMessageBox(
                InWorkDirectoryText(*chosen, "Please move this file to another directory and try again."));
            return std::nullopt;
        }
        std::optional<Chronicle> chronicle = ui_.ChooseCompareChronicle(ui_.CheckedChronicle());
        if (!chronicle)
            return std::nullopt;
        std::optional<CompareResult> result;
        try {
            RunWorkflowSteps(
                ui_, work_, [&] { result = Compare(*chosen, *chronicle); }, [&] { CleanUp(); });
        } catch (const FileError&) {
            // A FileError gets its clean-up here and then travels on to ShowingFileErrors in
            // CompareWith1Click.
            CleanUp();
            throw;
        }
        return result;
    }

private:
    // These names rest on name_ and stem_, so they hold once Compare has set both. The extension
    // is added without a dot, as the stem brings it: name_ "item.dat" with stem_ "item." gives
    // "cmp-item.dat", "dec-cmp-item.dat", "new-cmp-item.ddf" and "cmp-item.txt".
    std::string copied() const { return "cmp-" + name_; }
    std::string decrypted() const { return "dec-cmp-" + name_; }
    std::string exported() const { return "new-cmp-" + stem_ + "ddf"; }
    std::string other_table() const { return "cmp-" + stem_ + "txt"; }
    // Named after the open file with "open-" put in, so that comparing with a file of the same
    // name in another folder keeps the two tables apart: "cmp-open-item.txt" and "cmp-item.txt".
    std::string open_table() const { return "cmp-open-" + Stem(session_.CurrentFileName) + "txt"; }
    std::string differences() const { return "cmp-diff-" + stem_ + "txt"; }
    // The one list behind the deletion at the start, the one at the end and CleanUp. A new work
    // file has to be added here or it stays behind.
    std::vector<std::string> files() const
    {
        return {copied(), decrypted(), exported(), other_table(), open_table(), differences()};
    }

    std::optional<CompareResult> Compare(const std::string& path, Chronicle chronicle)
    {
        name_ = FileNameOf(path);
        stem_ = Stem(name_);
        // Set before the first file is touched, so that a failure in any later step still has its
        // files removed.
        started_ = true;
        if (!DirectoryExists(paths_.work))
            CreateDirectories(paths_.work);
        // Leftovers go first, so an output found after a tool has run comes from this run.
        for (const std::string& name : files())
            DeleteFileIfExists(work_.Path(name));
        work_.Log(kCommandRule);
        work_.Log("Compare " + session_.CurrentFileName + " with " + path + "...");
        steps_.Run({"Copying " + name_ + " to the temp directory...", ""},
                   [&] { CopyFileKeepDate(path, work_.Path(copied())); });
        work_.Log("File " + name_ + " saved!");

        // The tool runs in its own folder and gets its work files as paths relative to it, so the
        // directory change must come before the call.
        ChangeDirectory(paths_.encdec);
        const std::string decrypt = "Decrypting " + name_;
        ToolResult decryption = steps_.RunTool(
            {decrypt + "...", work_.Path(decrypted())},
            {std::string(kEncDecProgram), "-s", WorkFromToolDir() + copied(), WorkFromToolDir() + decrypted()});
        // Trims a copy for the log pane; CheckTool below still receives the whole output.
        LineList shown = decryption.output;
        DropFirstLines(shown, kEncDecHiddenLines);
        ui_.SetLogLines(Pane::EncDecLog, shown);
        ui_.SetLogLines(Pane::ErrorLog, decryption.errors);
        work_.CheckTool(EncDecTool(), decrypt, decryption, paths_.encdec, decrypted());

        work_.Log(kToolRule);
        // From here a closing rule is owed to the log, and CleanUp writes it if a step fails
        // before the flag is cleared.
        tool_rule_open_ = true;
        ChangeDirectory(paths_.converter);
        // Relative to the converter folder, where the tool runs; the existence test below puts the
        // folder in front.
        const std::string definition = ChronicleDirectory(chronicle) + stem_ + "ddf";
        work_.Log("Selected Chronicle: " + std::string(ChronicleEdition(chronicle)));
        if (!FileExists(paths_.converter + definition)) {
            work_.Log("Error: File " + paths_.converter + definition + " not present!");
            throw StepFailed{"File " + paths_.converter + definition + " not found!", Pane::ProgramLog};
        }
        const std::string convert = "Converting " + name_;
        ToolResult disassembly =
            steps_.RunTool({convert + "...", work_.Path(other_table())},
                           {std::string(kDisasmProgram), "-d", definition, "-e", WorkFromToolDir() + exported(),
                            WorkFromToolDir() + decrypted(), WorkFromToolDir() + other_table()});
        // Kept beyond this step, because the diff program's lines are added to it later for the
        // same pane.
        LineList converter_log = disassembly.output;
        DropFirstLines(converter_log, kConverterHiddenLines);
        ui_.SetLogLines(Pane::ConverterLog, converter_log);
        ui_.SetLogLines(Pane::ErrorLog, disassembly.errors);
        work_.CheckTool(DisasmTool(), convert, disassembly, paths_.converter, other_table());
        work_.Log("File " + work_.Shown(other_table()) + " created...");

        // The editor's table as it stands, unsaved edits included.
        const std::string text = ui_.EditorText();
        steps_.Run({"Writing " + open_table() + "...", work_.Path(open_table())},
                   [&] { WriteTextLines(work_.Path(open_table()), SplitLines(text)); });
        work_.Log("File " + work_.Shown(open_table()) + " created...");

        // Values by the open table's export where it is there (it is, after an open).
        const std::string open_export = "new-" + Stem(session_.CurrentFileName) + "ddf";
        // The definition is optional: without the open table's export the command goes out with no
        // "-d" and the comparison still runs.
        std::vector<std::string> command = {std::string(kDiffProgram)};
        if (FileExists(work_.Path(open_export)))
            command.insert(command.end(), {"-d", WorkFromToolDir() + open_export});
        command.insert(command.end(), {"-o", WorkFromToolDir() + differences(), WorkFromToolDir() + open_table(),
                                       WorkFromToolDir() + other_table()});
        const std::string compare = "Comparing " + session_.CurrentFileName + " with " + name_;
        ToolResult comparison = steps_.RunTool({compare + "...", work_.Path(differences())}, command);
        LineList diff_log = comparison.output;
        DropFirstLines(diff_log, kConverterHiddenLines);
        converter_log.insert(converter_log.end(), diff_log.begin(), diff_log.end());
        ui_.SetLogLines(Pane::ConverterLog, converter_log);
        ui_.SetLogLines(Pane::ErrorLog, comparison.errors);
        // qxdiff's status 1 says the tables differ: a result like 0.
        if (comparison.exit.how == ToolExit::How::Exited && comparison.exit.status == 1)
            comparison.exit.status = 0;
        // Has to follow the rewriting of status 1, so that tables that differ pass as a normal
        // result. Any other status, or an end other than an exit, reaches the check unchanged.
        work_.CheckTool(DiffTool(), compare, comparison, paths_.converter, differences());
        work_.Log("File " + work_.Shown(differences()) + " created...");

        CompareResult result;
        result.other_path = path;
        // Everything is read into memory here because the files are deleted a few lines below; the
        // result does not depend on them afterwards.
        steps_.Run({"Loading " + differences() + "...", ""}, [&] {
            result.open_table = ReadTextLines(work_.Path(open_table()));
            result.other_table = ReadTextLines(work_.Path(other_table()));
            result.differences = ReadTextLines(work_.Path(differences()));
        });
        work_.Log("File " + work_.Shown(differences()) + " loaded...");
        work_.Log(kToolRule);
        // Cleared as soon as the closing rule is logged, so a failure while deleting does not log
        // it twice.
        tool_rule_open_ = false;
        DeleteLoggedInStep(work_, steps_, files());
        work_.Log(kCommandRule);
        return result;
    }

    // Does nothing if Compare never began. The tool rule is closed before the command rule, the
    // reverse of the order in which they were opened.
    void CleanUp()
    {
        if (started_) {
            for (const std::string& name : files())
                work_.DeleteIfPresentLogged(name);
        }
        if (tool_rule_open_)
            work_.Log(kToolRule);
        if (started_)
            work_.Log(kCommandRule);
    }

    UI& ui_;
    const Paths& paths_;
    const Session& session_;
    WorkFiles work_;
    // Must stay declared above steps_: members are initialised in declaration order, and the
    // constructor passes cancel_ to steps_.
    Cancellation cancel_;
    StepRunner steps_;
    bool started_ = false;
    bool tool_rule_open_ = false;
    std::string name_;
    std::string stem_;
};

}  // namespace

// All four conditions must hold. The session's file name is also needed later, to name the open
// table's work file and to find its export.
bool CanCompare(const Session& session)
{
    return !session.CurrentFileName.empty() && !session.PlainLoaded && !IsTextFileName(session.CurrentFileName) &&
           !session.ChronicleDir.empty();
}

// The result is declared outside the lambda, so it stays empty when a FileError ends the run.
std::optional<CompareResult> CompareWith1Click(UI& ui, const Paths& paths, const Session& session)
{
    std::optional<CompareResult> result;
    ShowingFileErrors(ui, [&] { result = CompareCommand(ui, paths, session).Run(); });
    return result;
}

}  // namespace quillory
