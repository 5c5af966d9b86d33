// "Open && decrypt file": copy the chosen game file into the work directory,
// decrypt it with qxencdec, then load it (text files) or the table that
// qxdisasm makes of it (DAT files) into the editor, narrating every step in
// the program log and removing all work files but the exported definition.
#include <string>
#include <vector>

#include "function_.h"
#include "text_lines.h"
#include "workflow_steps.h"
#include "workflows.h"

namespace quillory {

namespace {

std::string FileNameOf(const std::string& path)
{
#ifdef _WIN32
    std::size_t slash = path.find_last_of("\\/:");
#else
    std::size_t slash = path.rfind('/');
#endif
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string MissingDefinitionText(const std::string& stem)
{
    return stem + "ddf" + " not found!" + "\r" + "Please check File." + "\r" + "" + "\r" +
           "Maybe this file not decrypt with this version qxasm-disasm." + "\r" +
           "Download latest version qxasm-disasm from " + std::string(kHomePage) + "\r" + "and try again.";
}

class OpenCommand {
public:
    OpenCommand(UI& ui, const Paths& paths, Session& session)
        : ui_(ui), paths_(paths), session_(session), work_(ui, paths)
    {
    }

    void Run()
    {
        session_.PlainLoaded = false;
        std::optional<std::string> chosen = ui_.ChooseOpenFile(std::string(kGameFileFilter));
        if (!chosen)
            return;
        const std::string& path = *chosen;
        // The command copies the file into W and deletes W + N at the end: a
        // file that lies in W already would be the copy and so be lost.
        if (LiesInDirectory(path, paths_.work)) {
            ui_.ShowMessageBox(
                InWorkDirectoryText(path, "Please move this file to another directory and try again."));
            return;
        }
        for (Pane pane : {Pane::Editor, Pane::EncDecLog, Pane::ConverterLog, Pane::ErrorLog, Pane::ProgramLog})
            ui_.ClearPane(pane);
        name_ = FileNameOf(path);
        stem_ = Stem(name_);
        session_.CurrentFileName = name_;

        if (!DirectoryExists(paths_.work)) {
            work_.Log("Temp directory not fount! Create temp directory...");
            CreateDirectories(paths_.work);
            work_.Log("Temp directory created!");
        }
        work_.Log(kCommandRule);
        work_.Log("Save " + path + " to temp directory...");
        CopyFileKeepDate(path, work_.Path(name_));
        work_.Log("File " + name_ + " saved!");
        DeleteFileIfExists(work_.Path(decrypted()));

        ChangeDirectory(paths_.encdec);
        LineList output, errors;
        RunCaptured({std::string(kEncDecProgram), "-s", WorkFromToolDir() + name_, WorkFromToolDir() + decrypted()},
                    output, errors);
        DropFirstLines(output, kEncDecHiddenLines);
        ui_.SetLogLines(Pane::EncDecLog, output);
        ui_.SetLogLines(Pane::ErrorLog, errors);

        if (IsTextFileName(name_))
            LoadTextFile();
        else
            DisassembleDatFile();
    }

private:
    std::string decrypted() const { return "dec-" + name_; }

    // T1 and T2: a decrypted text file goes straight into the editor; one that
    // did not decrypt may be loaded as it is, if the user says so.
    void LoadTextFile()
    {
        if (FileExists(work_.Path(decrypted()))) {
            work_.Log(kToolRule);
            work_.Log("File " + work_.Shown(decrypted()) + " created...");
            ui_.SetEditorLines(ReadTextLines(work_.Path(decrypted())));
            work_.Log("File " + work_.Shown(decrypted()) + " loaded...");
            work_.Log(kToolRule);
            work_.DeleteLogged(name_);
            work_.DeleteLogged(decrypted());
            work_.Log(kCommandRule);
            return;
        }
        if (ui_.AskLoadUndecrypted()) {
            session_.PlainLoaded = true;
            work_.Log(kToolRule);
            ui_.SetEditorLines(ReadTextLines(work_.Path(name_)));
            work_.Log("File " + work_.Shown(name_) + " loaded...");
            work_.Log(kToolRule);
        }
        work_.DeleteLogged(name_);
        work_.Log(kCommandRule);
    }

    // D1 to D6: the decrypted DAT file becomes a text table through qxdisasm
    // with the chronicle's definition for this stem.
    void DisassembleDatFile()
    {
        work_.Log(kToolRule);
        work_.Log("File " + work_.Shown(decrypted()) + " created...");
        DeleteFileIfExists(work_.Path("new-" + stem_ + "ddf"));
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
            work_.DeleteLogged(decrypted());
            work_.DeleteLogged(name_);
            work_.Log(kCommandRule);
            return;
        }

        const std::string table = stem_ + "txt";
        DeleteFileIfExists(work_.Path(table));
        LineList output, errors;
        // The input is named from the stem, as the definition is.
        RunCaptured({std::string(kDisasmProgram), "-d", definition, "-e", WorkFromToolDir() + "new-" + stem_ + "ddf",
                     WorkFromToolDir() + "dec-" + stem_ + "dat", WorkFromToolDir() + table},
                    output, errors);
        work_.Log("File " + work_.Shown(table) + " created...");
        ui_.SetEditorLines(ReadTextLines(work_.Path(table)));
        DropFirstLines(output, kConverterHiddenLines);
        ui_.SetLogLines(Pane::ConverterLog, output);
        ui_.SetLogLines(Pane::ErrorLog, errors);
        work_.Log("File " + work_.Shown(table) + " loaded...");
        work_.Log(kToolRule);
        work_.DeleteLogged(name_);
        work_.DeleteLogged(decrypted());
        work_.DeleteLogged(table);
        work_.Log(kCommandRule);
    }

    UI& ui_;
    const Paths& paths_;
    Session& session_;
    WorkFiles work_;
    std::string name_;  // N
    std::string stem_;  // S
};

}  // namespace

void OpenFile1Click(UI& ui, const Paths& paths, Session& session)
{
    ShowingFileErrors(ui, [&] { OpenCommand(ui, paths, session).Run(); });
}

}  // namespace quillory
