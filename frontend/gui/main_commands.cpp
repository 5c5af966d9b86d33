// The main window's command handlers. The file commands hand over to the
// core's workflows; every entry that repeats a menu command calls that
// command's handler, so the two ways cannot differ. Editing commands act on
// the editor, log commands on their own pane.
#include "main.h"

#include <QAction>
#include <QFile>

#include "about.h"
#include "app_info.h"
#include "file_error.h"
#include "look.h"
#include "options.h"
#include "panes.h"
#include "prompts.h"
#include "step_progress.h"
#include "table_editor.h"
#include "table_view.h"
#include "text_lines.h"
#include "workflow_scope.h"
#include "workflows.h"

void TForm1::setWorkflowCommandsEnabled(bool enabled)
{
    // The list holds the actions that would start a workflow; Import table is handled apart
    // because it has a second condition.
    for (QAction* action : workflowCommands_)
        action->setEnabled(enabled);
    // Needs both conditions: when a workflow ends with no table available in the editor, the other
    // commands come back but this one stays disabled.
    importTable_->setEnabled(enabled && editor_->tableAvailable());
}

void TForm1::updateTitle()
{
    QString name = FromSystem(session_.CurrentFileName);
    // The chronicle is shown only for a named file that was not loaded plain and is not a text
    // file.
    if (!name.isEmpty() && !session_.ChronicleDir.empty() && !session_.PlainLoaded &&
        !quillory::IsTextFileName(session_.CurrentFileName)) {
        QString chronicle = FromSystem(session_.ChronicleDir);
        // Drops the last character whatever it is, so ChronicleDir has to end in its separator;
        // the test above keeps it from being empty.
        chronicle.chop(1);  // the separator
        name += QStringLiteral(" [%1]").arg(chronicle);
    }
    // With no file name, a modified editor gives "Untitled *" and an unmodified one leaves the
    // name empty, so the title is the bare caption.
    if (EditorModified())
        name += name.isEmpty() ? QStringLiteral("Untitled *") : QStringLiteral(" *");
    setWindowTitle(name.isEmpty() ? app_info::MainCaption() : name + QStringLiteral(" - ") + app_info::MainCaption());
}

// Does not test workflowRunning() itself, unlike the file commands below; the question runs under
// its own scope.
bool TForm1::maySaveChanges()
{
    WorkflowScope scope(this);
    return quillory::MaybeSaveChanges(*this, environment_.paths, session_);
}

void TForm1::OpenFile1Click()
{
    // Command bar and context menu handlers call this function directly, so the check here holds
    // even where no disabled action stops the call.
    if (workflowRunning())
        return;
    WorkflowScope scope(this);
    // Taken before the workflow so that noteOpened can tell a loaded table from an open that
    // loaded nothing: an unchanged count adds no recent file. The 0 without a journal is never
    // compared, as noteOpened then returns at once.
    const int loads = journal_ ? journal_->Loads() : 0;
    quillory::OpenFile1Click(*this, environment_.paths, session_);
    noteOpened(loads);
}

void TForm1::SaveFile1Click()
{
    if (workflowRunning())
        return;
    WorkflowScope scope(this);
    quillory::SaveFile1Click(*this, environment_.paths, session_);
}

void TForm1::SaveTXTfile1Click()
{
    if (workflowRunning())
        return;
    WorkflowScope scope(this);
    quillory::SaveTXTfile1Click(*this, session_);
}

void TForm1::Exit1Click()
{
    // Goes through closeEvent, as closing the window by its frame does.
    close();
}

void TForm1::Glo1Click()
{
    // options_ stays null until useDialogs has run; a cancelled dialog applies nothing.
    if (options_ && options_->exec() == QDialog::Accepted)
        applyOptions();
}

void TForm1::NFO1Click()
{
    if (about_)
        about_->exec();
}

// In this order: the editor, the default header, then each log pane.
void TForm1::applyOptions()
{
    // Reads options_ without a null check, which Glo1Click has made before calling.
    const PaneLook editor = options_->editorLook();
    look::SetPaneColors(RzMemo1, editor.text, editor.background);
    look::SetPaneColors(editor_->tableView(), editor.text, editor.background);
    editor_->setEditorFont(look::PaneFont(editor.family));

    session_.DefaultHeader = options_->defaultHeader().toStdString();

    const PaneLook log = options_->logLook();
    for (LogPane* pane : {RzMemo2, RzMemo3, RzMemo4, RzMemo5}) {
        look::SetPaneColors(pane, log.text, log.background);
        pane->setFont(look::PaneFont(log.family));
    }
}

void TForm1::saveLog(LogPane* pane, const char* title, const char* proposedName)
{
    // The fields are filled by position: proposed name before title, the reverse of this
    // function's parameters. Both are strings, so a swap would still compile.
    const quillory::SaveDialogRequest request{proposedName, title, "TXT Files|*.txt", "txt"};
    const auto path = prompts_->saveFile(this, request);
    if (!path)
        return;
    // Handlers run from Qt's event loop, which exceptions must not pass through, so a failed write
    // ends here as a message.
    try {
        quillory::WriteTextLines(ToSystem(*path), pane->lines());
    } catch (const quillory::FileError& error) {
        ShowFileError(error.what());
    }
}

void TForm1::saveEncDecLog()
{
    saveLog(RzMemo2, "Save qxencdec log...", "qxencdec_log");
}

void TForm1::saveConverterLog()
{
    saveLog(RzMemo3, "Save qxasm-disasm log...", "qxasm-disasm_log");
}

// Command bar, group "File".
void TForm1::RzGroup1Items0Click()
{
    OpenFile1Click();
}

void TForm1::RzGroup1Items1Click()
{
    SaveFile1Click();
}

void TForm1::RzGroup1Items2Click()
{
    SaveTXTfile1Click();
}

void TForm1::RzGroup1Items3Click()
{
    Exit1Click();
}

// Command bar, group "Edit", and the editor's context menu.
void TForm1::RzGroup2Items0Click()
{
    // Edit commands go through editor_ and not straight to RzMemo1, the Text view alone.
    editor_->undo();
}

void TForm1::RzGroup2Items1Click()
{
    editor_->cut();
}

void TForm1::RzGroup2Items2Click()
{
    editor_->copy();
}

void TForm1::RzGroup2Items3Click()
{
    editor_->paste();
}

void TForm1::RzGroup2Items4Click()
{
    editor_->deleteSelection();
}

void TForm1::RzGroup2Items5Click()
{
    editor_->selectAll();
}

void TForm1::N121Click()
{
    RzGroup2Items0Click();
}

void TForm1::N1232Click()
{
    RzGroup2Items1Click();
}

// Copies, despite its name; Past2Click is the one that pastes.
void TForm1::Past1Click()
{
    RzGroup2Items2Click();
}

void TForm1::Past2Click()
{
    RzGroup2Items3Click();
}

void TForm1::Delete1Click()
{
    RzGroup2Items4Click();
}

void TForm1::SelectAll1Click()
{
    RzGroup2Items5Click();
}

void TForm1::SaveTXTfile2Click()
{
    // Passing through the menu handler keeps its check for a running workflow.
    SaveTXTfile1Click();
}

// Command bar, group "Log", and the log panes' context menus.
void TForm1::RzGroup3Items0Click()
{
    saveEncDecLog();
}

void TForm1::RzGroup3Items1Click()
{
    saveConverterLog();
}

void TForm1::RzGroup3Items2Click()
{
    // Each with its own dialog: cancelling the first still asks for the second.
    saveConverterLog();
    saveEncDecLog();
}

// The numbers are offset: Copy1 to Copy4 act on RzMemo2 to RzMemo5, while SelectAll2 to SelectAll5
// match their pane's number because SelectAll1 is the editor's.
void TForm1::Copy1Click()
{
    RzMemo2->copy();
}

void TForm1::SelectAll2Click()
{
    RzMemo2->selectAll();
}

void TForm1::Savelog1Click()
{
    RzGroup3Items0Click();
}

void TForm1::Copy2Click()
{
    RzMemo3->copy();
}

void TForm1::SelectAll3Click()
{
    RzMemo3->selectAll();
}

void TForm1::Savelog2Click()
{
    RzGroup3Items1Click();
}

// The error log and the program log have copy and select all only; no handler here saves them.
void TForm1::Copy3Click()
{
    RzMemo4->copy();
}

void TForm1::SelectAll4Click()
{
    RzMemo4->selectAll();
}

void TForm1::Copy4Click()
{
    RzMemo5->copy();
}

void TForm1::SelectAll5Click()
{
    RzMemo5->selectAll();
}
