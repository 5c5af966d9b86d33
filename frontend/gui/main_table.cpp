// The main window's part of the table editor: the editor area, the "&Edit"
// and "&View" menus with their shortcuts, the status bar, the check before a
// save, and the zoom kept in the settings file.
#include "main.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>

#include "cancellation.h"
#include "check_table.h"
#include "document_blocks.h"
#include "file_error.h"
#include "find_dialog.h"
#include "go_to.h"
#include "ini_file.h"
#include "panes.h"
#include "prompts.h"
#include "settings_names.h"
#include "step_progress.h"
#include "table_editor.h"
#include "table_model.h"
#include "text_lines.h"
#include "workflow_scope.h"

namespace {

// Creates the editor and its menus, and turns each menu entry into a call on the TableEditor,
// which does the editing, searching and zooming itself. createTableEditor has to run before
// createEditMenus, because the menus connect to the editor's viewChanged signal. The table check
// has two ways in, the menu entry and CheckBeforeSave, and both end in checkInStep, which runs the
// tool as a step and hands the result to the editor. The zoom travels between the editor and the
// placement file through loadZoom and saveZoom.
constexpr int kMessageMs = 10000;  // how long a status-bar message stays

// Qt looks the name up in the icon theme and returns the style's own icon when the theme has none
// by that name, so an entry has a picture on a desktop without an icon theme too.
QIcon Icon(const char* name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), qApp->style()->standardIcon(fallback));
}

}  // namespace

void TForm1::createTableEditor()
{
    editor_ = new TableEditor(RzMemo1);
    position_ = new QLabel;
    position_->setObjectName(QStringLiteral("CellPosition"));
    // The label is made without a parent; the status bar becomes its owner here. As a permanent
    // widget it stays visible beside the passing messages, which would cover an ordinary one.
    statusBar()->addPermanentWidget(position_);
    connect(editor_, &TableEditor::message, this,
            [this](const QString& text) { statusBar()->showMessage(text, kMessageMs); });
    connect(editor_, &TableEditor::positionChanged, position_, &QLabel::setText);
    // One dialog serves both Find and Replace for the life of the window; openFindDialog only
    // starts it again in the wanted mode.
    find_ = new FindDialog(editor_, this);
}

void TForm1::createEditMenus()
{
    // addMenu puts the menu last, and insertMenu then moves it: with File, Chronicle, Edit, the
    // entry at index 1 is Chronicle, and Edit lands before it. The bar must already hold its first
    // menus when this runs.
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    // Between "File" and "Chronicle", where editors keep it.
    menuBar()->insertMenu(menuBar()->actions().at(1), edit);
    addCommand(edit, "Undo1", QStringLiteral("&Undo"), Icon("edit-undo", QStyle::SP_ArrowBack), &TForm1::N121Click)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    addCommand(edit, "Redo1", QStringLiteral("&Redo"), Icon("edit-redo", QStyle::SP_ArrowForward), &TForm1::RedoClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    addCommand(edit, "FillDown1", QStringLiteral("Fill &down"), QIcon(), &TForm1::FillDownClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    edit->addSeparator();
    addCommand(edit, "Find1", QStringLiteral("&Find..."), Icon("edit-find", QStyle::SP_FileDialogContentsView),
               &TForm1::FindClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    addCommand(edit, "FindNext1", QStringLiteral("Find &next"), QIcon(), &TForm1::FindNextClick)
        ->setShortcut(QKeySequence(Qt::Key_F3));
    addCommand(edit, "FindPrevious1", QStringLiteral("Find &previous"), QIcon(), &TForm1::FindPreviousClick)
        ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    addCommand(edit, "Replace1", QStringLiteral("R&eplace..."), Icon("edit-find-replace", QStyle::SP_BrowserReload),
               &TForm1::ReplaceClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    addCommand(edit, "GoTo1", QStringLiteral("&Go to..."), Icon("go-jump", QStyle::SP_ArrowRight), &TForm1::GoToClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    edit->addSeparator();
    addCommand(edit, "CheckTable1", QStringLiteral("&Check table"),
               Icon("tools-check-spelling", QStyle::SP_DialogApplyButton), &TForm1::CheckTableClick)
        ->setShortcut(QKeySequence(Qt::Key_F7));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    // Relies on Edit having been moved already: the bar reads File, Edit, Chronicle, View, so
    // index 2 is Chronicle and View goes before it.
    menuBar()->insertMenu(menuBar()->actions().at(2), view);
    // An action group is exclusive by default, so checking one of the two entries unchecks the
    // other.
    auto* views = new QActionGroup(this);
    showTable_ = addCommand(view, "ShowTable1", QStringLiteral("&Table"), QIcon(), &TForm1::ShowTableClick);
    showText_ = addCommand(view, "ShowText1", QStringLiteral("Te&xt"), QIcon(), &TForm1::ShowTextClick);
    for (QAction* action : {showTable_, showText_}) {
        action->setCheckable(true);
        views->addAction(action);
    }
    // The state before a table is loaded: Text is shown and Table cannot be chosen until
    // viewChanged finds one available.
    showText_->setChecked(true);
    showTable_->setEnabled(false);
    addCommand(view, "SwitchView1", QStringLiteral("&Switch view"), QIcon(), &TForm1::SwitchViewClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    view->addSeparator();
    // Ctrl+= is added because on many keyboards the plus sign shares that key and would need
    // Shift.
    addCommand(view, "ZoomIn1", QStringLiteral("Zoom &in"), Icon("zoom-in", QStyle::SP_ArrowUp), &TForm1::ZoomInClick)
        ->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    addCommand(view, "ZoomOut1", QStringLiteral("Zoom &out"), Icon("zoom-out", QStyle::SP_ArrowDown),
               &TForm1::ZoomOutClick)
        ->setShortcut(QKeySequence::ZoomOut);
    addCommand(view, "ZoomReset1", QStringLiteral("&Normal size"), Icon("zoom-original", QStyle::SP_DialogResetButton),
               &TForm1::ZoomResetClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    createViewCommands(view);
    // The view also changes without a click on these entries, by Ctrl+Tab for one, so the check
    // mark follows the editor's signal and not the click.
    connect(editor_, &TableEditor::viewChanged, this, [this](bool table) {
        showTable_->setEnabled(editor_->tableAvailable());
        (table ? showTable_ : showText_)->setChecked(true);
    });
}

// No layout means that the content is shown as text: no file is named, it was loaded plain, or its
// name is that of a text file.
std::optional<quillory::TableLayout> TForm1::openedTableLayout() const
{
    const std::string& name = session_.CurrentFileName;
    if (name.empty() || session_.PlainLoaded || quillory::IsTextFileName(name))
        return std::nullopt;
    // Neither a separator nor a dot is added here: the work path must end in its separator, and
    // "ddf" directly follows whatever Stem returns.
    if (auto layout = quillory::ReadTableLayout(environment_.paths.work + "new-" + quillory::Stem(name) + "ddf"))
        return layout;
    // A table without its export: shown as a table all the same, header assumed as qxdisasm writes it.
    return quillory::TableLayout{};
}

// True lets the save go on. Content that is not a table has nothing to check and passes at once;
// for a table the verdict comes from checkInStep, with a message box for a faulty row.
bool TForm1::CheckBeforeSave()
{
    const std::string& name = session_.CurrentFileName;
    if (name.empty() || session_.PlainLoaded || quillory::IsTextFileName(name) || !editor_->tableAvailable())
        return true;
    return checkInStep(true);
}

// False means that the check ran and found a fault. With `box` set, a fault that can be tied to a
// row is also told in a message box.
bool TForm1::checkInStep(bool box)
{
    // qxasm reads the whole table: off the window's thread, as every tool
    // step is. It writes only scratch files and is quick to finish, so there
    // is nothing to cancel.
    // The scratch table is written straight from the document's blocks,
    // which hold still until it is; qxasm's run leaves the window free.
    const std::string stem = quillory::Stem(session_.CurrentFileName);
    // Declared outside the step because the work fills them in and the code after run() reads them
    // on the window's thread, where the status bar and the editor may be touched.
    quillory::TableCheck check;
    std::optional<std::string> failure;
    quillory::Cancellation cancel;
    {
        // The inner block ends the life of `blocks` before showCheck works on the editor again.
        DocumentBlocks blocks(*editor_->document(), progress_->cancelButton());
        progress_->run({"Checking the table...", "", false}, cancel, [&] {
            try {
                check = quillory::CheckTable(environment_.paths, stem, blocks, [&blocks] { blocks.Release(); });
            } catch (const quillory::FileError& error) {
                // The text is copied, since the exception is gone once the handler ends.
                failure = error.what();
            }
            // Covers a CheckTable that threw before it reached its callback, which would leave the
            // document held. After a normal run this is the second call, so Release has to bear
            // being called twice.
            blocks.Release();
        });
    }
    if (failure) {
        statusBar()->showMessage(QStringLiteral("Check table: %1").arg(QString::fromLocal8Bit(failure->c_str())),
                                 kMessageMs);
        // A check that could not run says nothing about the table, so it counts as passed and does
        // not hold up a save.
        return true;
    }
    const bool fine = editor_->showCheck(check);
    if (!fine && box && check.error) {
        // The text is passed with its length, so it needs no terminating zero, and Latin-1 turns
        // each byte into exactly one character.
        if (const auto report = editor_->describeRowError(*check.error))
            prompts_->messageBox(QString::fromLatin1(report->text.data(), qsizetype(report->text.size())));
    }
    return fine;
}

void TForm1::RedoClick()
{
    editor_->redo();
}

void TForm1::FillDownClick()
{
    editor_->fillDown();
}

void TForm1::openFindDialog(bool replace)
{
    find_->start(replace);
}

void TForm1::FindClick()
{
    openFindDialog(false);
}

void TForm1::ReplaceClick()
{
    openFindDialog(true);
}

void TForm1::FindNextClick()
{
    editor_->findAgain(false);
}

void TForm1::FindPreviousClick()
{
    editor_->findAgain(true);
}

// Reads the target as a value of the first column, a data row or a line, depending on the view
// shown and the kind chosen in the dialog.
void TForm1::GoToClick()
{
    const bool table = editor_->tableShown();
    GoToDialog dialog(table ? editor_->model()->columnName(0) : QString(), goToByFirstColumn_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The kind of target is what the user looks for next time too.
    if (table)
        goToByFirstColumn_ = dialog.byFirstColumn();
    // Comes after the kind is stored, so "OK" on an empty box still remembers the kind, while
    // Cancel changes nothing.
    if (dialog.value().isEmpty())
        return;
    bool number = false;
    const int value = dialog.value().toInt(&number);
    if (table && dialog.byFirstColumn())
        editor_->goToFirstColumnValue(dialog.value());
    else if (!number)
        statusBar()->showMessage(QStringLiteral("Not a number: %1").arg(dialog.value()), kMessageMs);
    else if (table)
        editor_->goToDataRow(value);
    else
        editor_->goToLine(value);
    // Gives the keyboard back to the view, so that typing goes on at the target.
    editor_->currentWidget()->setFocus();
}

void TForm1::CheckTableClick()
{
    const std::string& name = session_.CurrentFileName;
    if (!editor_->tableAvailable() || name.empty()) {
        statusBar()->showMessage(QStringLiteral("Check table: no DAT table is open"), kMessageMs);
        return;
    }
    // Tested before the scope is opened, so a check never starts inside another command.
    if (workflowRunning())
        return;
    // Lives to the end of the function and so spans the whole check. CheckBeforeSave opens no
    // scope of its own.
    WorkflowScope scope(this);
    checkInStep();
}

void TForm1::ShowTableClick()
{
    editor_->showTable();
}

void TForm1::ShowTextClick()
{
    editor_->showText();
}

void TForm1::SwitchViewClick()
{
    editor_->switchView();
}

void TForm1::ZoomInClick()
{
    editor_->zoomIn();
}

void TForm1::ZoomOutClick()
{
    editor_->zoomOut();
}

void TForm1::ZoomResetClick()
{
    editor_->zoomReset();
}

void TForm1::loadZoom()
{
    IniFile ini;
    ini.load(environment_.placementFile);
    // Without a stored value the editor keeps the zoom it has; a value that is not a number reads
    // as 0.
    if (const auto zoom =
            ini.value(QString::fromLatin1(settings_names::kEditorSection), QString::fromLatin1(settings_names::kZoom)))
        editor_->setZoom(zoom->toInt());
}

void TForm1::saveZoom()
{
    IniFile ini;
    ini.load(environment_.placementFile);
    const auto kept =
        ini.value(QString::fromLatin1(settings_names::kEditorSection), QString::fromLatin1(settings_names::kZoom));
    // A stored value is overwritten even by 0. With 3 in the file and the zoom reset to 0,
    // skipping the write would bring 3 back at the next load.
    if (!kept && editor_->zoom() == 0)
        return;  // nothing to keep: the file stays as it was
    ini.setValue(QString::fromLatin1(settings_names::kEditorSection), QString::fromLatin1(settings_names::kZoom),
                 QString::number(editor_->zoom()));
    QString error;
    ini.save(environment_.placementFile, &error);  // placement::Save reports a file that cannot be written
}
