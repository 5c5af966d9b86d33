// "Save && encrypt file" and "Save TXT file": the editor's text goes back
// through qxasm (DAT files) and qxencdec into the chosen target, or straight
// into a file. The kind of save follows the name of the opened file.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "function_.h"
#include "text_lines.h"
#include "tool_steps.h"
#include "utf8_paths.h"
#include "workflow_steps.h"
#include "workflows.h"

namespace quillory {

namespace {

// "Saved weapons.dat (1234 bytes)", for the status bar once a save is complete.
std::string SavedText(const std::string& path)
{
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(PathFromUtf8(path), ec);
    return "Saved " + FileNameOf(path) + " (" + (ec ? std::string("?") : std::to_string(size)) + " bytes)";
}

class SaveCommand {
public:
    SaveCommand(UI& ui, const Paths& paths, Session& session)
        : ui_(ui), paths_(paths), session_(session), work_(ui, paths), steps_(ui, cancel_),
          name_(session.CurrentFileName), stem_(Stem(name_))
    {
    }

    // True when the target was written.
    bool Run()
    {
        // Where the opened file lies, with its own extension: a dialog that
        // followed the folder used last, or a filter's first extension, would
        // propose a different game file than the one being edited.
        std::optional<std::string> chosen =
            ui_.ChooseSaveFile({name_, "Save " + name_ + " as...", std::string(kGameFileFilter), ExtensionOf(name_),
                                DirectoryOf(session_.OpenedPath)});
        if (!chosen)
            return false;
        target_ = *chosen;
        // Both encrypting saves delete their work files in W after the copy
        // onto the target, and a target in W may be one of them. A plain save
        // deletes nothing.
        if (!session_.PlainLoaded && LiesInDirectory(target_, paths_.work)) {
            ui_.ShowMessageBox(InWorkDirectoryText(target_, "Please save to another directory."));
            return false;
        }
        if (IsReadOnlyFile(target_) && !ui_.AskReplaceReadOnly(FileNameOf(target_)))
            return false;
        for (Pane pane : {Pane::EncDecLog, Pane::ConverterLog, Pane::ProgramLog, Pane::ErrorLog})
            ui_.ClearPane(pane);

        bool saved = false;
        const bool ran = RunWorkflowSteps(
            ui_, work_,
            [&] {
                if (session_.PlainLoaded)
                    saved = SavePlain();
                else if (IsTextFileName(name_))
                    saved = SaveTextFile();
                else
                    saved = SaveDatFile();
            },
            [&] { CleanUp(); });
        if (!ran)
            return false;
        // qxasm went on after its warnings; the status bar keeps them in
        // sight after the log has been left behind.
        std::string warned;
        for (const std::string& line : warnings_)
            warned += " " + line;
        if (saved) {
            session_.SavedAway = true;
            ui_.SetEditorUnmodified();
            ui_.ShowStatus(SavedText(target_) + (warned.empty() ? "" : "." + warned));
        } else if (!warned.empty()) {
            ui_.ShowStatus(warned.substr(1));
        }
        return saved;
    }

private:
    // The editor's text, written off the window's thread into `path`.
    void WriteEditorText(const std::string& path, bool replacing)
    {
        // The lines are written straight from the editor's blocks on the
        // step's thread; the editor holds still until `blocks` goes.
        const std::unique_ptr<const TextBlocks> blocks = ui_.EditorBlocks();
        steps_.Run({"Writing " + FileNameOf(path) + "...", replacing ? std::string() : path, !replacing}, [&] {
            if (replacing)
                ReplaceBlockLines(path, *blocks);
            else
                WriteBlockLines(path, *blocks);
        });
    }

    // Step 4: a file that was loaded undecrypted is written back as it is.
    bool SavePlain()
    {
        work_.Log(kCommandRule);
        WriteEditorText(target_, true);
        work_.Log("File " + target_ + " saved!");
        work_.Log(kCommandRule);
        for (Pane pane : {Pane::Editor, Pane::EncDecLog, Pane::ConverterLog, Pane::ErrorLog})
            ui_.ClearPane(pane);
        return true;
    }

    // The encrypted work file replaces the target; the target is touched only
    // once the work file has been read completely.
    void CopyToTarget(const std::string& encrypted)
    {
        work_.Log("Save " + encrypted + " to " + target_ + "...");
        steps_.Run({"Saving " + FileNameOf(target_) + "...", "", false},
                   [&] { CopyFileKeepDate(work_.Path(encrypted), target_); });
        work_.Log("File " + target_ + " saved!");
    }

    void ShowEncDecOutput(const ToolResult& result)
    {
        LineList output = result.output;
        DropFirstLines(output, kEncDecHiddenLines);
        ui_.SetLogLines(Pane::EncDecLog, output);
        ui_.SetLogLines(Pane::ErrorLog, result.errors);
    }

    ToolResult Encrypt(const std::string& version, const std::string& input, const std::string& output)
    {
        const std::string verb = "Encrypting " + name_;
        ToolResult result =
            steps_.RunTool({verb + "...", work_.Path(output)}, {std::string(kEncDecProgram), "-h", version,
                                                                WorkFromToolDir() + input, WorkFromToolDir() + output});
        if (!result.exit.Succeeded() || !FileExists(work_.Path(output))) {
            ShowEncDecOutput(result);
            work_.CheckTool(EncDecTool(), verb, result, paths_.encdec, output);
        }
        return result;
    }

    // Saving as a DAT file: write the table, assemble it with the exported
    // definition, ask for the header version, encrypt, copy to the target,
    // then delete the work files.
    bool SaveDatFile()
    {
        const std::string definition = "new-" + stem_ + "ddf";
        const std::string table = "new-dec-" + stem_ + "txt";
        const std::string assembled = "new-dec-" + stem_ + "dat";
        const std::string encrypted = "new-" + stem_ + "dat";
        run_files_ = {table, assembled, encrypted};

        ChangeDirectory(paths_.converter);
        DeleteFileIfExists(work_.Path(encrypted));
        DeleteFileIfExists(work_.Path(assembled));
        DeleteFileIfExists(work_.Path(table));
        work_.Log(kCommandRule);
        WriteEditorText(work_.Path(table), false);
        work_.Log("File " + work_.Shown(table) + " saved!");

        const std::string verb = name_.empty() ? "Converting the table" : "Converting the table into " + name_;
        ToolResult assembly = steps_.RunTool({verb + "...", work_.Path(assembled)},
                                             {std::string(kAsmProgram), "-d", WorkFromToolDir() + definition,
                                              WorkFromToolDir() + table, WorkFromToolDir() + assembled});
        LineList output = assembly.output;
        DropFirstLines(output, kConverterHiddenLines);
        ui_.SetLogLines(Pane::ConverterLog, output);
        ui_.SetLogLines(Pane::ErrorLog, assembly.errors);
        work_.CheckTool(AsmTool(), verb, assembly, paths_.converter, assembled);
        warnings_ = WarningLines(assembly.output);
        work_.Log("File " + work_.Shown(assembled) + " created...");

        bool saved = false;
        if (std::optional<std::string> version = ui_.ChooseHeaderVersion(session_.DefaultHeader)) {
            ChangeDirectory(paths_.encdec);
            work_.Log(kToolRule);
            tool_rule_open_ = true;
            ToolResult encryption = Encrypt(*version, assembled, encrypted);
            work_.Log("File " + work_.Shown(encrypted) + " created...");
            CopyToTarget(encrypted);
            ShowEncDecOutput(encryption);
            DeleteLoggedInStep(work_, steps_, {definition, encrypted});
            work_.Log(kToolRule);
            tool_rule_open_ = false;
            ui_.ClearPane(Pane::Editor);
            saved = true;
        }
        DeleteLoggedInStep(work_, steps_, {table, assembled});
        work_.Log(kCommandRule);
        return saved;
    }

    // Saving as a text file: write the text, ask for the header version,
    // encrypt, copy to the target, then delete the work files.
    bool SaveTextFile()
    {
        const std::string text = "new-" + stem_ + "txt";
        const std::string encrypted = "new-enc-" + stem_ + "dat";
        run_files_ = {encrypted, text};

        ChangeDirectory(paths_.encdec);
        DeleteFileIfExists(work_.Path(text));
        DeleteFileIfExists(work_.Path(encrypted));
        work_.Log(kCommandRule);
        WriteEditorText(work_.Path(text), false);
        work_.Log("File " + work_.Shown(text) + " saved!");

        bool saved = false;
        if (std::optional<std::string> version = ui_.ChooseHeaderVersion(session_.DefaultHeader)) {
            ToolResult encryption = Encrypt(*version, text, encrypted);
            work_.Log("File " + work_.Shown(encrypted) + " created...");
            ShowEncDecOutput(encryption);
            work_.Log(kToolRule);
            tool_rule_open_ = true;
            CopyToTarget(encrypted);
            work_.DeleteLogged(encrypted);
            work_.DeleteLogged(text);
            work_.Log(kToolRule);
            tool_rule_open_ = false;
            ui_.ClearPane(Pane::Editor);
            ui_.ClearPane(Pane::ConverterLog);
            saved = true;
        }
        work_.DeleteLogged(text);
        work_.Log(kCommandRule);
        return saved;
    }

    // After a failed or cancelled step: this save's work files go; the
    // exported definition stays for another try, the editor keeps its text.
    void CleanUp()
    {
        for (const std::string& name : run_files_)
            work_.DeleteIfPresentLogged(name);
        work_.DeleteConverterLeftovers();
        CloseLogRules(work_, tool_rule_open_);
    }

    UI& ui_;
    const Paths& paths_;
    Session& session_;
    WorkFiles work_;
    Cancellation cancel_;
    StepRunner steps_;
    std::string name_;    // N
    std::string stem_;    // S
    std::string target_;  // T
    std::vector<std::string> run_files_;
    LineList warnings_;  // qxasm's warning lines of this save
    bool tool_rule_open_ = false;
};

// "weapons.dat" -> "weapons.txt": the table is a text file, and proposing the
// game file's own name would invite writing text over it.
std::string TextFileName(const std::string& name)
{
    if (name.empty())
        return name;
    std::size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ".txt";
}

// True (after saying so) when a completed save has emptied the editor.
bool NothingLeftToSave(UI& ui, const Session& session)
{
    if (!session.SavedAway)
        return false;
    ui.ShowMessageBox(std::string(kOpenAgainText));
    return true;
}

bool SaveText(UI& ui, const Session& session)
{
    if (NothingLeftToSave(ui, session))
        return false;
    std::optional<std::string> chosen = ui.ChooseSaveFile({TextFileName(session.CurrentFileName), "Save TXT File",
                                                           "TXT File|*.txt", "txt", DirectoryOf(session.OpenedPath)});
    if (!chosen)
        return false;
    if (!session.OpenedPath.empty() && IsSameFile(*chosen, session.OpenedPath) && !ui.AskReplaceGameFile(*chosen))
        return false;
    if (IsReadOnlyFile(*chosen) && !ui.AskReplaceReadOnly(FileNameOf(*chosen)))
        return false;
    Cancellation cancel;
    StepRunner steps(ui, cancel);
    const std::unique_ptr<const TextBlocks> blocks = ui.EditorBlocks();
    try {
        steps.Run({"Writing " + FileNameOf(*chosen) + "...", "", false}, [&] { ReplaceBlockLines(*chosen, *blocks); });
    } catch (const StepCancelled&) {
        ui.ShowStatus("Cancelled.");
        return false;
    }
    ui.ShowStatus(SavedText(*chosen));
    return true;
}

}  // namespace

bool SaveFile1Click(UI& ui, const Paths& paths, Session& session)
{
    if (NothingLeftToSave(ui, session) || !ui.CheckBeforeSave())
        return false;
    bool saved = false;
    ShowingFileErrors(ui, [&] { saved = SaveCommand(ui, paths, session).Run(); });
    return saved;
}

void SaveTXTfile1Click(UI& ui, const Session& session)
{
    ShowingFileErrors(ui, [&] { SaveText(ui, session); });
}

bool MaybeSaveChanges(UI& ui, const Paths& paths, Session& session)
{
    if (!ui.EditorModified())
        return true;
    switch (ui.AskSaveChanges(session.CurrentFileName.empty() ? "Untitled" : session.CurrentFileName)) {
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        return false;
    case SaveChoice::Save:
        break;
    }
    // Nothing was opened: the text can only go into a text file.
    if (session.CurrentFileName.empty()) {
        bool saved = false;
        ShowingFileErrors(ui, [&] { saved = SaveText(ui, session); });
        return saved;
    }
    return SaveFile1Click(ui, paths, session);
}

}  // namespace quillory
