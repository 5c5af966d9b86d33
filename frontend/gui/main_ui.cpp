// The main window as the core's workflows see it (quillory::UI): panes by
// name, the Chronicle choice, and the dialogs, asked through Prompts. Paths
// cross in the system's file-name encoding; pane lines as bytes.
#include "main.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextDocument>

#include <memory>
#include <utility>

#include "document_blocks.h"
#include "off_thread.h"
#include "panes.h"
#include "prompts.h"
#include "step_progress.h"
#include "table_document.h"
#include "table_editor.h"

namespace {

// Answers the workflows' requests with the window's widgets. Content for the editor passes through
// SetEditorBlocks, which settles whether it is a table and prepares a large one before the editor
// takes it; it comes back through EditorText or EditorBlocks. Log requests find their widget
// through logPane. In the file and header dialogs an empty optional stands for a dismissed dialog
// and is handed on as such.
std::optional<std::string> PathBytes(const std::optional<QString>& path)
{
    if (!path)
        return std::nullopt;
    return ToSystem(*path);
}

}  // namespace

// Returns null for the Editor pane, which is no LogPane; callers test for it or, like ClearPane,
// deal with the editor first.
LogPane* TForm1::logPane(quillory::Pane pane) const
{
    switch (pane) {
    case quillory::Pane::EncDecLog:
        return RzMemo2;
    case quillory::Pane::ConverterLog:
        return RzMemo3;
    case quillory::Pane::ErrorLog:
        return RzMemo4;
    case quillory::Pane::ProgramLog:
        return RzMemo5;
    case quillory::Pane::Editor:
        break;
    }
    return nullptr;
}

std::optional<std::string> TForm1::ChooseOpenFile(const std::string& filter)
{
    // Set by openGivenFile just before it triggers the command. The exchange empties it, so the
    // answer serves one question and a second one would reach the user.
    if (givenOpenFile_)
        return PathBytes(std::exchange(givenOpenFile_, std::nullopt));
    return PathBytes(prompts_->openFile(this, FromSystem(filter)));
}

std::optional<std::string> TForm1::ChooseSaveFile(const quillory::SaveDialogRequest& request)
{
    return PathBytes(prompts_->saveFile(this, request));
}

void TForm1::ClearPane(quillory::Pane pane)
{
    if (pane == quillory::Pane::Editor)
        editor_->clear();
    else
        logPane(pane)->clear();
}

void TForm1::SetEditorLines(const quillory::LineList& lines)
{
    // Copies the lines, as the caller keeps its own, and goes on with the moving overload.
    SetEditorLines(quillory::LineList(lines));
}

void TForm1::SetEditorLines(quillory::LineList&& lines)
{
    quillory::BlockList blocks = quillory::PackedBlocks(lines);
    lines = {};  // the table is held once, in its blocks
    SetEditorBlocks(std::move(blocks));
}

void TForm1::SetEditorBlocks(quillory::BlockList&& lines)
{
    // The layout is worked out from the session's current file name, so the session must already
    // describe the new file when its lines are set.
    std::optional<quillory::TableLayout> layout = openedTableLayout();
    // Text and small tables go straight in; the editor is given no counts, and the journal is told
    // nothing here.
    if (!layout || !TableEditor::isLarge(lines)) {
        editor_->setBlocks(std::move(lines), std::move(layout));
        return;
    }
    // The passes over every row that a new table costs, the model's counts
    // and the journal's fingerprint, each in ranges, run side by side off the
    // window's thread before the editor takes the lines.
    std::optional<TableModel::Counts> counts;
    const std::size_t ranges = PassRanges();
    // Two passes share one run. IdentityOfBlocks hands over its works, countLines is called from
    // inside that callback and hands over its own, and the joined list goes to RunOffThread. If
    // each pass is cut into 4 ranges, 8 threads run at once. RunOffThread returns when all have
    // ended, so first countLines and then IdentityOfBlocks can put their partial results together.
    const quillory::TableIdentity identity =
        quillory::IdentityOfBlocks(lines, ranges, [&](const std::vector<std::function<void()>>& works) {
            counts = TableModel::countLines(lines, layout, ranges,
                                            [&](const std::vector<std::function<void()>>& countWorks) {
                                                std::vector<std::function<void()>> all = works;
                                                all.insert(all.end(), countWorks.begin(), countWorks.end());
                                                RunOffThread(all);
                                            });
        });
    if (!counts)  // a table of one block is not cut into ranges
        counts = TableModel::countLines(lines, layout);
    if (journal_)
        journal_->ExpectTable(identity);
    // Must stay last: it moves the lines away, and both the identity and the counts are read from
    // them.
    editor_->setBlocks(std::move(lines), std::move(layout), std::move(counts));
}

std::string TForm1::EditorText()
{
    return editor_->bytes();
}

std::unique_ptr<quillory::TextBlocks> TForm1::EditorBlocks()
{
    return std::make_unique<DocumentBlocks>(*editor_->document(), progress_->cancelButton());
}

void TForm1::SetLogLines(quillory::Pane pane, const quillory::LineList& lines)
{
    // A request for the Editor pane is passed over without a word; LogLines answers it with an
    // empty list.
    if (LogPane* log = logPane(pane))
        log->setLines(lines);
}

quillory::LineList TForm1::LogLines(quillory::Pane pane)
{
    if (LogPane* log = logPane(pane))
        return log->lines();
    return {};
}

void TForm1::AppendProgramLog(const std::string& line)
{
    RzMemo5->appendLine(line);
}

quillory::Chronicle TForm1::CheckedChronicle()
{
    // C6 is the answer whenever C51 is not checked, so no third state can come out.
    return C51->isChecked() ? quillory::Chronicle::C5 : quillory::Chronicle::C6;
}

bool TForm1::AskLoadUndecrypted()
{
    return prompts_->askLoadUndecrypted(this);
}

std::optional<std::string> TForm1::ChooseHeaderVersion(const std::string& preselected)
{
    const auto version = prompts_->chooseHeader(this, QString::fromStdString(preselected));
    if (!version)
        return std::nullopt;
    return version->toStdString();
}

void TForm1::ShowMessageBox(const std::string& text)
{
    QString shown = FromSystem(text);
    // A carriage return in the core's text stands for a line break, which the box shows only for a
    // newline: "a\rb" becomes two lines. A "\r\n" pair would give an empty line between them.
    shown.replace(u'\r', u'\n');
    prompts_->messageBox(shown);
}

void TForm1::ShowFileError(const std::string& text)
{
    prompts_->errorBox(this, FromSystem(text));
}

void TForm1::RunStep(const quillory::Step& step, quillory::Cancellation& cancel, const std::function<void()>& work)
{
    progress_->run(step, cancel, work);
}

void TForm1::ShowLogPane(quillory::Pane pane)
{
    if (LogPane* log = logPane(pane))
        RzPageControl1->setCurrentWidget(log);
}

void TForm1::ShowStatus(const std::string& text)
{
    // Given no time limit, so the text stays until another message replaces or clears it, unlike
    // the ten-second notices of the editor commands.
    statusBar()->showMessage(FromSystem(text));
}

bool TForm1::EditorModified()
{
    return editor_->document()->IsModified();
}

void TForm1::SetEditorUnmodified()
{
    // The document is marked first, so that the title is refreshed from the new state.
    editor_->document()->SetUnmodified();
    updateTitle();
}

quillory::SaveChoice TForm1::AskSaveChanges(const std::string& name)
{
    return prompts_->askSaveChanges(this, FromSystem(name));
}

bool TForm1::AskReplaceGameFile(const std::string& path)
{
    return prompts_->askReplaceGameFile(this, FromSystem(path));
}

bool TForm1::AskReplaceReadOnly(const std::string& name)
{
    return prompts_->askReplaceReadOnly(this, FromSystem(name));
}
