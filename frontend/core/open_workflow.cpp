// "Open && decrypt file": copy the chosen game file into the work directory,
// decrypt it with qxencdec, then load it (text files) or the table that
// qxdisasm makes of it (DAT files) into the editor, narrating every step in
// the program log and removing all work files but the exported definition.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "function_.h"
#include "text_lines.h"
#include "tool_steps.h"
#include "workflow_steps.h"
#include "workflows.h"

namespace quillory {

namespace {

std::string MissingDefinitionText(const std::string& stem)
{
    return stem + "ddf" + " not found!" + "\r" + "Please check File." + "\r" + "" + "\r" +
           "Maybe this file not decrypt with this version qxasm-disasm." + "\r" +
           "Download latest version qxasm-disasm from " + std::string(kHomePage) + "\r" + "and try again.";
}

// In the order the command clears them.
constexpr std::array<Pane, 4> kLogPanes = {Pane::EncDecLog, Pane::ConverterLog, Pane::ErrorLog, Pane::ProgramLog};

class OpenCommand {
public:
    OpenCommand(UI& ui, const Paths& paths, Session& session)
        : ui_(ui), paths_(paths), session_(session), work_(ui, paths), steps_(ui, cancel_)
    {
    }

    void Run()
    {
        if (!MaybeSaveChanges(ui_, paths_, session_))
            return;
        // Until the new text is in the editor, the editor keeps the old one,
        // and the shared values must go on describing it (a plain load too).
        before_ = session_;
        session_.PlainLoaded = false;
        std::optional<std::string> chosen = ui_.ChooseOpenFile(std::string(kGameFileFilter));
        if (!chosen)
            return;
        for (std::size_t k = 0; k < kLogPanes.size(); ++k)
            logs_before_[k] = ui_.LogLines(kLogPanes[k]);
        const std::string& path = *chosen;
        // The command copies the file into W and deletes W + N at the end: a
        // file that lies in W already would be the copy and so be lost.
        if (LiesInDirectory(path, paths_.work)) {
            ui_.ShowMessageBox(InWorkDirectoryText(path, "Please move this file to another directory and try again."));
            return;
        }
        try {
            RunWorkflowSteps(
                ui_, work_, [&] { Open(path); }, [&] { CleanUp(); },
                [&] {
                    // Cancel takes back the whole command: the logs show the
                    // last command that ran, as the editor still holds its text.
                    for (std::size_t k = 0; k < kLogPanes.size(); ++k)
                        ui_.SetLogLines(kLogPanes[k], logs_before_[k]);
                });
        } catch (const FileError&) {
            session_ = before_;
            throw;
        }
    }

private:
    std::string decrypted() const { return "dec-" + name_; }
    std::string exported() const { return "new-" + stem_ + "ddf"; }
    // The export of an earlier open of the same stem, kept aside until the
    // new one is there, so that a failed open leaves the old table savable.
    std::string kept_export() const { return exported() + ".kept"; }

    void Open(const std::string& path)
    {
        for (Pane pane : kLogPanes)
            ui_.ClearPane(pane);
        name_ = FileNameOf(path);
        stem_ = Stem(name_);
        session_.CurrentFileName = name_;
        session_.OpenedPath = path;

        if (!DirectoryExists(paths_.work)) {
            work_.Log("Temp directory not fount! Create temp directory...");
            CreateDirectories(paths_.work);
            work_.Log("Temp directory created!");
        }
        work_.Log(kCommandRule);
        work_.Log("Save " + path + " to temp directory...");
        // The copy grows under a temporary name, renamed once complete: no size to show.
        steps_.Run({"Copying " + name_ + " to the temp directory...", ""},
                   [&] { CopyFileKeepDate(path, work_.Path(name_)); });
        work_.Log("File " + name_ + " saved!");
        DeleteFileIfExists(work_.Path(decrypted()));

        ChangeDirectory(paths_.encdec);
        const std::string verb = "Decrypting " + name_;
        ToolResult decryption = steps_.RunTool(
            {verb + "...", work_.Path(decrypted())},
            {std::string(kEncDecProgram), "-s", WorkFromToolDir() + name_, WorkFromToolDir() + decrypted()});
        LineList shown_output = decryption.output;
        DropFirstLines(shown_output, kEncDecHiddenLines);
        ui_.SetLogLines(Pane::EncDecLog, shown_output);
        ui_.SetLogLines(Pane::ErrorLog, decryption.errors);

        if (IsTextFileName(name_)) {
            LoadTextFile(decryption.exit.Succeeded());
        } else {
            work_.CheckTool(EncDecTool(), verb, decryption, paths_.encdec, decrypted());
            DisassembleDatFile();
        }
    }

    // Reads a work file off the window's thread and puts it into the editor.
    void LoadEditor(const std::string& name)
    {
        BlockList lines;
        steps_.Run({"Loading " + name + "...", ""}, [&] { lines = ReadTextBlocks(work_.Path(name)); });
        ui_.SetEditorBlocks(std::move(lines));
        ui_.SetEditorUnmodified();
        session_.SavedAway = false;
    }

    // Opening a text file: a decrypted text file goes straight into the editor; one that
    // did not decrypt may be loaded as it is, if the user says so.
    void LoadTextFile(bool decryption_ended_well)
    {
        if (decryption_ended_well && FileExists(work_.Path(decrypted()))) {
            work_.Log(kToolRule);
            tool_rule_open_ = true;
            work_.Log("File " + work_.Shown(decrypted()) + " created...");
            LoadEditor(decrypted());
            work_.Log("File " + work_.Shown(decrypted()) + " loaded...");
            work_.Log(kToolRule);
            tool_rule_open_ = false;
            work_.DeleteLogged(name_);
            work_.DeleteLogged(decrypted());
            work_.Log(kCommandRule);
            return;
        }
        // What a failed decryption may have begun is no decrypted file.
        work_.DeleteIfPresentLogged(decrypted());
        if (ui_.AskLoadUndecrypted()) {
            session_.PlainLoaded = true;
            work_.Log(kToolRule);
            tool_rule_open_ = true;
            LoadEditor(name_);
            work_.Log("File " + work_.Shown(name_) + " loaded...");
            work_.Log(kToolRule);
            tool_rule_open_ = false;
        } else {
            session_ = before_;
        }
        work_.DeleteLogged(name_);
        work_.Log(kCommandRule);
    }

    // Opening a DAT file: the decrypted DAT file becomes a text table through qxdisasm
    // with the chronicle's definition for this stem.
    void DisassembleDatFile()
    {
        work_.Log(kToolRule);
        tool_rule_open_ = true;
        work_.Log("File " + work_.Shown(decrypted()) + " created...");
        DeleteFileIfExists(work_.Path(kept_export()));
        if (FileExists(work_.Path(exported())))
            MoveFileReplacing(work_.Path(exported()), work_.Path(kept_export()));
        export_set_aside_ = true;
        DeleteFileIfExists(work_.Path("new-" + stem_ + "txt"));
        ChangeDirectory(paths_.converter);
        Chronicle chronicle = ui_.CheckedChronicle();
        session_.ChronicleDir = ChronicleDirectory(chronicle);
        work_.Log("Selected Chronicle: " + std::string(ChronicleEdition(chronicle)));

        const std::string definition = session_.ChronicleDir + stem_ + "ddf";
        if (!FileExists(paths_.converter + definition)) {
            ui_.ShowMessageBox(MissingDefinitionText(stem_));
            work_.Log("Error: File " + paths_.converter + definition + " not present!");
            work_.Log(kToolRule);
            tool_rule_open_ = false;
            work_.DeleteLogged(decrypted());
            work_.DeleteLogged(name_);
            RestoreKeptExport();
            session_ = before_;
            work_.Log(kCommandRule);
            return;
        }

        const std::string table = stem_ + "txt";
        DeleteFileIfExists(work_.Path(table));
        const std::string verb = "Converting " + name_;
        // The input is named from the stem, as the definition is.
        ToolResult disassembly =
            steps_.RunTool({verb + "...", work_.Path(table)},
                           {std::string(kDisasmProgram), "-d", definition, "-e", WorkFromToolDir() + exported(),
                            WorkFromToolDir() + "dec-" + stem_ + "dat", WorkFromToolDir() + table});
        LineList shown_output = disassembly.output;
        DropFirstLines(shown_output, kConverterHiddenLines);
        if (!disassembly.exit.Succeeded() || !FileExists(work_.Path(table))) {
            ui_.SetLogLines(Pane::ConverterLog, shown_output);
            ui_.SetLogLines(Pane::ErrorLog, disassembly.errors);
            try {
                work_.CheckTool(DisasmTool(), verb, disassembly, paths_.converter, table);
            } catch (StepFailed& failed) {
                // The tool's lines name a record and a field; the cause a
                // user can act on is the file and definition that were paired.
                if (ReportsDataMismatch(disassembly.output))
                    failed.text = name_ + " does not fit " + definition + ". Is the Chronicle right?\r" + failed.text;
                throw;
            }
        }
        work_.Log("File " + work_.Shown(table) + " created...");
        LoadEditor(table);
        ui_.SetLogLines(Pane::ConverterLog, shown_output);
        ui_.SetLogLines(Pane::ErrorLog, disassembly.errors);
        work_.Log("File " + work_.Shown(table) + " loaded...");
        work_.Log(kToolRule);
        tool_rule_open_ = false;
        DeleteLoggedInStep(work_, steps_, {name_, decrypted(), table});
        DeleteFileIfExists(work_.Path(kept_export()));
        work_.Log(kCommandRule);
    }

    void RestoreKeptExport()
    {
        if (FileExists(work_.Path(kept_export())))
            MoveFileReplacing(work_.Path(kept_export()), work_.Path(exported()));
    }

    // After a failed or cancelled step: every work file of this run goes, an
    // earlier export of the same stem comes back, and the shared values are
    // those of the text that the editor still holds.
    void CleanUp()
    {
        session_ = before_;
        work_.DeleteIfPresentLogged(name_);
        work_.DeleteIfPresentLogged(decrypted());
        if (export_set_aside_) {
            work_.DeleteIfPresentLogged(stem_ + "txt");
            work_.DeleteIfPresentLogged(exported());  // begun by this run's qxdisasm
            RestoreKeptExport();
        }
        work_.DeleteConverterLeftovers();
        CloseLogRules(work_, tool_rule_open_);
    }

    UI& ui_;
    const Paths& paths_;
    Session& session_;
    WorkFiles work_;
    Cancellation cancel_;
    StepRunner steps_;
    Session before_;
    std::array<LineList, kLogPanes.size()> logs_before_;
    bool tool_rule_open_ = false;    // the program log's tool phase is open
    bool export_set_aside_ = false;  // the previous export was set aside: an export in W is this run's
    std::string name_;               // N
    std::string stem_;               // S
};

}  // namespace

void OpenFile1Click(UI& ui, const Paths& paths, Session& session)
{
    ShowingFileErrors(ui, [&] { OpenCommand(ui, paths, session).Run(); });
}

}  // namespace quillory
