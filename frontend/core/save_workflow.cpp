// "Save && encrypt file" and "Save TXT file": the editor's text goes back
// through qxasm (DAT files) and qxencdec into the chosen target, or straight
// into a file. The kind of save follows the name of the opened file.
#include <optional>
#include <string>

#include "function_.h"
#include "text_lines.h"
#include "workflow_steps.h"
#include "workflows.h"

namespace quillory {

namespace {

LineList EditorLines(UI& ui) { return SplitLines(ui.EditorText()); }

class SaveCommand {
public:
    SaveCommand(UI& ui, const Paths& paths, Session& session)
        : ui_(ui), paths_(paths), session_(session), work_(ui, paths), name_(session.CurrentFileName),
          stem_(Stem(name_))
    {
    }

    void Run()
    {
        std::optional<std::string> chosen =
            ui_.ChooseSaveFile({name_, "Save " + name_ + " as...", std::string(kGameFileFilter), ""});
        if (!chosen)
            return;
        target_ = *chosen;
        // Both encrypting saves delete their work files in W after the copy
        // onto the target, and a target in W may be one of them. A plain save
        // deletes nothing.
        if (!session_.PlainLoaded && LiesInDirectory(target_, paths_.work)) {
            ui_.ShowMessageBox(InWorkDirectoryText(target_, "Please save to another directory."));
            return;
        }
        for (Pane pane : {Pane::EncDecLog, Pane::ConverterLog, Pane::ProgramLog, Pane::ErrorLog})
            ui_.ClearPane(pane);

        if (session_.PlainLoaded)
            SavePlain();
        else if (IsTextFileName(name_))
            SaveTextFile();
        else
            SaveDatFile();
    }

private:
    // Step 4: a file that was loaded undecrypted is written back as it is.
    void SavePlain()
    {
        work_.Log(kCommandRule);
        ReplaceTextLines(target_, EditorLines(ui_));
        work_.Log("File " + target_ + " saved!");
        work_.Log(kCommandRule);
        for (Pane pane : {Pane::Editor, Pane::EncDecLog, Pane::ConverterLog, Pane::ErrorLog})
            ui_.ClearPane(pane);
    }

    // The encrypted work file replaces the target; the target is touched only
    // once the work file has been read completely.
    void CopyToTarget(const std::string& encrypted)
    {
        work_.Log("Save " + encrypted + " to " + target_ + "...");
        CopyFileKeepDate(work_.Path(encrypted), target_);
        work_.Log("File " + target_ + " saved!");
    }

    void ShowEncDecOutput(LineList& output, const LineList& errors)
    {
        DropFirstLines(output, kEncDecHiddenLines);
        ui_.SetLogLines(Pane::EncDecLog, output);
        ui_.SetLogLines(Pane::ErrorLog, errors);
    }

    // A1 to A10.
    void SaveDatFile()
    {
        const std::string definition = "new-" + stem_ + "ddf";
        const std::string table = "new-dec-" + stem_ + "txt";
        const std::string assembled = "new-dec-" + stem_ + "dat";
        const std::string encrypted = "new-" + stem_ + "dat";

        ChangeDirectory(paths_.converter);
        DeleteFileIfExists(work_.Path(encrypted));
        DeleteFileIfExists(work_.Path(assembled));
        DeleteFileIfExists(work_.Path(table));
        work_.Log(kCommandRule);
        WriteTextLines(work_.Path(table), EditorLines(ui_));
        work_.Log("File " + work_.Shown(table) + " saved!");

        LineList output, errors;
        RunCaptured({std::string(kAsmProgram), "-d", WorkFromToolDir() + definition, WorkFromToolDir() + table,
                     WorkFromToolDir() + assembled},
                    output, errors);
        work_.Log("File " + work_.Shown(assembled) + " created...");
        DropFirstLines(output, kConverterHiddenLines);
        ui_.SetLogLines(Pane::ConverterLog, output);
        ui_.SetLogLines(Pane::ErrorLog, errors);

        if (std::optional<std::string> version = ui_.ChooseHeaderVersion(session_.DefaultHeader)) {
            ChangeDirectory(paths_.encdec);
            work_.Log(kToolRule);
            LineList enc_output, enc_errors;
            RunCaptured({std::string(kEncDecProgram), "-h", *version, WorkFromToolDir() + assembled,
                         WorkFromToolDir() + encrypted},
                        enc_output, enc_errors);
            work_.Log("File " + work_.Shown(encrypted) + " created...");
            CopyToTarget(encrypted);
            ShowEncDecOutput(enc_output, enc_errors);
            work_.DeleteLogged(definition);
            work_.DeleteLogged(encrypted);
            work_.Log(kToolRule);
            ui_.ClearPane(Pane::Editor);
        }
        work_.DeleteLogged(table);
        work_.DeleteLogged(assembled);
        work_.Log(kCommandRule);
    }

    // S1 to S7.
    void SaveTextFile()
    {
        const std::string text = "new-" + stem_ + "txt";
        const std::string encrypted = "new-enc-" + stem_ + "dat";

        ChangeDirectory(paths_.encdec);
        DeleteFileIfExists(work_.Path(text));
        DeleteFileIfExists(work_.Path(encrypted));
        work_.Log(kCommandRule);
        WriteTextLines(work_.Path(text), EditorLines(ui_));
        work_.Log("File " + work_.Shown(text) + " saved!");

        if (std::optional<std::string> version = ui_.ChooseHeaderVersion(session_.DefaultHeader)) {
            LineList output, errors;
            RunCaptured({std::string(kEncDecProgram), "-h", *version, WorkFromToolDir() + text,
                         WorkFromToolDir() + encrypted},
                        output, errors);
            work_.Log("File " + work_.Shown(encrypted) + " created...");
            ShowEncDecOutput(output, errors);
            work_.Log(kToolRule);
            CopyToTarget(encrypted);
            work_.DeleteLogged(encrypted);
            work_.DeleteLogged(text);
            work_.Log(kToolRule);
            ui_.ClearPane(Pane::Editor);
            ui_.ClearPane(Pane::ConverterLog);
        }
        work_.DeleteLogged(text);
        work_.Log(kCommandRule);
    }

    UI& ui_;
    const Paths& paths_;
    Session& session_;
    WorkFiles work_;
    std::string name_;    // N
    std::string stem_;    // S
    std::string target_;  // T
};

}  // namespace

void SaveFile1Click(UI& ui, const Paths& paths, Session& session)
{
    ShowingFileErrors(ui, [&] { SaveCommand(ui, paths, session).Run(); });
}

void SaveTXTfile1Click(UI& ui, const Session& session)
{
    std::optional<std::string> chosen =
        ui.ChooseSaveFile({session.CurrentFileName, "Save TXT File", "TXT File|*.txt", "txt"});
    if (!chosen)
        return;
    ShowingFileErrors(ui, [&] { ReplaceTextLines(*chosen, EditorLines(ui)); });
}

}  // namespace quillory
