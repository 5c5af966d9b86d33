// The main window's entries: the menus, the command bar and the context menus
// hold the stated entries in order, and every entry reaches its command
// (file commands through the dialogs they open, editing commands by their
// effect on the editor, log commands on their own pane only).
#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "command_bar.h"
#include "gui_test_support.h"
#include "look.h"
#include "panes.h"

namespace {

// Caption and pattern pairs joined by "|", with ";" between the patterns of one pair. The Open
// rows and the "Save and encrypt" rows both expect this string word for word, so a change to one
// dialog's filter shows up in the rows of that dialog.
const QString kOpenFilter =
    QStringLiteral("All Formats|*.dat;*.ini;*.int|DAT Files|*.dat|INI Files|*.ini|INT Files|*.int|All Files|*.*");

// Flattens a menu to one list, writing a separator as "-", so a single comparison covers wording,
// order and grouping. The texts keep their mnemonics: "&" marks the shortcut letter and "&&" is a
// literal ampersand.
QStringList Captions(const QMenu* menu)
{
    QStringList captions;
    for (const QAction* action : menu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

// Looks a menu up by its caption as written, mnemonic included, so "&File" matches and "File" does
// not. Null means that the menu bar has no such caption; menusHoldTheirEntriesInOrder relies on
// that to go on to its lookup by object name.
QMenu* TopMenu(TForm1* window, const QString& caption)
{
    for (QAction* action : window->menuBar()->actions()) {
        if (action->text() == caption)
            return action->menu();
    }
    return nullptr;
}

// The command-bar button bound to an action.
QToolButton* BarEntry(TForm1* window, const QString& action)
{
    // The window must already hold its CommandBar. Buttons without a default action are passed
    // over before the object name is read.
    for (auto* button : window->findChild<CommandBar*>()->findChildren<QToolButton*>()) {
        if (button->defaultAction() && button->defaultAction()->objectName() == action)
            return button;
    }
    return nullptr;
}

// Uses an entry the way a user does: a click on a command-bar button, else
// the action of its menu.
void Use(WindowFixture& fixture, const QString& name)
{
    // The name alone decides the route: "RzGroup1Items0" is found on a button and gets clicked,
    // while a name that no button carries, such as "OpenFile1", falls through to its action.
    if (QToolButton* button = BarEntry(fixture.window.get(), name)) {
        // A real click also tests the binding between button and action, which triggering the
        // action directly would leave out.
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    QAction* action = fixture.window->findChild<QAction*>(name);
    // When this check fails it records the failure and returns from Use, not from the test that
    // called it, so the caller still runs its own comparisons.
    QVERIFY2(action, qPrintable(name));
    // trigger() works on an action that was put nowhere, so the test first asks that some widget
    // holds it; otherwise an entry the user cannot reach would pass.
    QVERIFY2(!action->associatedObjects().isEmpty(), qPrintable(name + QStringLiteral(" is in no menu")));
    action->trigger();
}

}  // namespace

// Qt Test finds the tests as private slots and runs a slot once per row of the slot with the same
// name plus "_data". Each test builds its own WindowFixture, so rows share no window; the
// clipboard belongs to the application, and the tests that compare it set it first.
class WindowCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void menusHoldTheirEntriesInOrder_data();
    void menusHoldTheirEntriesInOrder();
    void commandBarHoldsThreeGroups();
    void fileEntriesOpenTheirDialogs_data();
    void fileEntriesOpenTheirDialogs();
    void exitEntriesCloseWithoutAsking_data();
    void exitEntriesCloseWithoutAsking();
    void editEntriesActOnTheEditor_data();
    void editEntriesActOnTheEditor();
    void logEntriesActOnTheirPaneOnly_data();
    void logEntriesActOnTheirPaneOnly();
    void optionsAndAboutEntriesShowTheirDialogs_data();
    void optionsAndAboutEntriesShowTheirDialogs();
    void chronicleEntriesAreARadioPair();
    void contextMenusPopUpOnTheirPane_data();
    void contextMenusPopUpOnTheirPane();
    void startsWithDesignedLayout();
    void commandBarMarksOneEntry();
};

// The "menu" column holds one of two kinds of name: a menu bar caption with its mnemonic, or the
// object name of a context menu.
void WindowCommandsTest::menusHoldTheirEntriesInOrder_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("File") << "&File"
                          << QStringList{"&Open && decrypt file",
                                         "Open &recent",
                                         "&Save && encrypt file",
                                         "Save &TXT file",
                                         "-",
                                         "&Import table...",
                                         "&Compare with...",
                                         "-",
                                         "E&xit"};
    QTest::newRow("Edit") << "&Edit" << QStringList{"&Undo",     "&Redo",      "Fill &down",     "-",
                                                    "&Find...",  "Find &next", "Find &previous", "R&eplace...",
                                                    "&Go to...", "-",          "&Check table"};
    QTest::newRow("View") << "&View"
                          << QStringList{
                                 "&Table",       "Te&xt", "&Switch view",       "-",           "Zoom &in", "Zoom &out",
                                 "&Normal size", "-",     "&Freeze columns...", "Filte&r rows"};
    QTest::newRow("Chronicle") << "&Chronicle" << QStringList{"C&5 (Cinderveil)", "C&6 (Duskmere)"};
    QTest::newRow("Options") << "&Options" << QStringList{"&Global"};
    QTest::newRow("About") << "&About" << QStringList{"&Info"};
    // From this row on the names are object names. They match no caption on the menu bar, so the
    // test finds these menus with findChild instead.
    QTest::newRow("editor") << "EditorMenu"
                            << QStringList{"&Undo",   "&Redo", "-",           "Cu&t", "&Copy",         "&Past",
                                           "&Delete", "-",     "Select &All", "-",    "&Save TXT file"};
    QTest::newRow("qxencdec log") << "EncDecLogMenu" << QStringList{"&Copy", "Select &All", "-", "&Save log"};
    QTest::newRow("converter log") << "ConverterLogMenu" << QStringList{"&Copy", "Select &All", "-", "&Save log"};
    // The error and program logs have no "&Save log" entry, unlike the two logs above, and their
    // separator sits between Copy and Select All.
    QTest::newRow("error log") << "ErrorLogMenu" << QStringList{"&Copy", "-", "Select &All"};
    QTest::newRow("program log") << "ProgramLogMenu" << QStringList{"&Copy", "-", "Select &All"};
}

// Tries the name as a menu bar caption first and as an object name second, which lets one table
// cover both kinds of menu.
void WindowCommandsTest::menusHoldTheirEntriesInOrder()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, captions);
    WindowFixture fixture;
    QMenu* found = TopMenu(fixture.window.get(), menu);
    if (!found)
        found = fixture.window->findChild<QMenu*>(menu);
    QVERIFY(found);
    QCOMPARE(Captions(found), captions);
}

// Rebuilds the bar's contents as a flat list: a label becomes "[text: tooltip]", as in "[File:
// File Menu]", and a button adds its text after the header it follows. Moving a button to another
// group therefore changes the list.
void WindowCommandsTest::commandBarHoldsThreeGroups()
{
    WindowFixture fixture;
    auto* bar = fixture.window->findChild<CommandBar*>();
    QVERIFY(bar);
    QStringList seen;
    // children() gives direct children in the order in which the bar holds them, so headers and
    // buttons must sit directly in the bar and be added in display order. Children of other kinds,
    // such as a layout, are skipped.
    for (QObject* child : bar->children()) {
        if (auto* header = qobject_cast<QLabel*>(child))
            seen << QStringLiteral("[%1: %2]").arg(header->text(), header->toolTip());
        if (auto* button = qobject_cast<QToolButton*>(child)) {
            seen << button->text();
            // The button's text is passed as the message, so a failure says which icon is absent.
            QVERIFY2(!button->icon().isNull(), qPrintable(button->text()));
        }
    }
    QCOMPARE(seen, (QStringList{"[File: File Menu]", "Open and decrypt", "Save and encrypt", "Save TXT File", "Exit",
                                "[Edit: Edit Menu]", "Undo", "Cut", "Copy", "Past", "Delete", "Select All",
                                "[Log: Log Menu]", "Save qxencdec log", "Save qxasm-disasm log", "Save All"}));
}

// The expected strings have the form in which the fixture's prompts record a request: the kind of
// dialog, its title, the suggested name, the filter and the default suffix, parted by " | ". An
// Open request has just the filter.
void WindowCommandsTest::fileEntriesOpenTheirDialogs_data()
{
    const QString saveFile = QStringLiteral("save Save weapons.dat as... | weapons.dat | ") + kOpenFilter + " | dat";
    // The suggestion comes from the current file name with its suffix changed: weapons.dat gives
    // weapons.txt. The log dialogs below suggest fixed names instead.
    const QString saveText = QStringLiteral("save Save TXT File | weapons.txt | TXT File|*.txt | txt");
    const QString encdecLog = QStringLiteral("save Save qxencdec log... | qxencdec_log | TXT Files|*.txt | txt");
    const QString converterLog =
        QStringLiteral("save Save qxasm-disasm log... | qxasm-disasm_log | TXT Files|*.txt | txt");

    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("menu Open") << "OpenFile1" << QStringList{"open " + kOpenFilter};
    QTest::newRow("bar Open") << "RzGroup1Items0" << QStringList{"open " + kOpenFilter};
    QTest::newRow("menu Save") << "SaveFile1" << QStringList{saveFile};
    QTest::newRow("bar Save") << "RzGroup1Items1" << QStringList{saveFile};
    QTest::newRow("menu Save TXT") << "SaveTXTfile1" << QStringList{saveText};
    QTest::newRow("bar Save TXT") << "RzGroup1Items2" << QStringList{saveText};
    QTest::newRow("editor Save TXT") << "SaveTXTfile2" << QStringList{saveText};
    QTest::newRow("bar qxencdec log") << "RzGroup3Items0" << QStringList{encdecLog};
    QTest::newRow("pane qxencdec log") << "Savelog1" << QStringList{encdecLog};
    QTest::newRow("bar converter log") << "RzGroup3Items1" << QStringList{converterLog};
    QTest::newRow("pane converter log") << "Savelog2" << QStringList{converterLog};
    // Converter log first; cancelling its dialog still asks for the other one.
    QTest::newRow("bar Save All") << "RzGroup3Items2" << QStringList{converterLog, encdecLog};
}

// Gives the window a loaded state by hand, uses the entry and compares what was asked. No answers
// are queued, so the dialogs count as cancelled, and the text and the session are then checked for
// side effects.
void WindowCommandsTest::fileEntriesOpenTheirDialogs()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, asked);
    WindowFixture fixture;
    // The save rows build their suggestions on this name: "weapons.dat" for the encrypted file and
    // "weapons.txt" for the text.
    fixture.window->session().CurrentFileName = "weapons.dat";
    // Starts as true so that the last check can see the Open entries clear it and the others leave
    // it alone.
    fixture.window->session().PlainLoaded = true;
    // As loaded: no unsaved edits to ask about first.
    fixture.window->SetEditorLines({"kept"});
    // Comes after the lines are set, so that the text now in the editor is the one that counts as
    // unmodified.
    fixture.window->SetEditorUnmodified();

    Use(fixture, entry);

    // Compares the whole list, so an extra prompt, such as a question about unsaved changes, fails
    // the row just as a missing dialog does.
    QCOMPARE(fixture.prompts.asked, asked);
    // All dialogs were cancelled: nothing but PlainLoaded (cleared by Open) changed.
    QCOMPARE(fixture.window->EditorText(), std::string("kept"));
    // The expected value is false for the menu and bar forms of Open and true for the rest:
    // "SaveFile1" passes both tests and gives true, while "RzGroup1Items0" fails the second and
    // gives false.
    QCOMPARE(fixture.window->session().PlainLoaded, !entry.startsWith("OpenFile1") && entry != "RzGroup1Items0");
}

void WindowCommandsTest::exitEntriesCloseWithoutAsking_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("menu") << "Exit1";
    QTest::newRow("bar") << "RzGroup1Items3";
}

// The window has to be on screen first, because a window that was never shown is not visible
// either and the check after Exit would then prove nothing.
void WindowCommandsTest::exitEntriesCloseWithoutAsking()
{
    QFETCH(QString, entry);
    WindowFixture fixture;
    fixture.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    // A text as loaded; with unsaved edits Exit asks first (unsaved_edits_test.cpp).
    fixture.window->SetEditorLines({"saved text"});
    fixture.window->SetEditorUnmodified();

    Use(fixture, entry);

    QVERIFY(!fixture.window->isVisible());
    QVERIFY(fixture.prompts.asked.isEmpty());
    // By the time the window has closed, quillory.ini must be present in the fixture's folder.
    QVERIFY(QFile::exists(fixture.dir.filePath("quillory.ini")));
}

void WindowCommandsTest::editEntriesActOnTheEditor_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<QString>("expectedClipboard");
    QTest::addColumn<QString>("expectedSelection");
    // Editor "alpha beta gamma" with "beta" selected; clipboard "CLIP";
    // "typed" was typed before, so undo removes it.
    const QString text = QStringLiteral("alpha beta gamma");
    // The selection is expected to be empty after Undo, since the step that removes "typed" also
    // moves the cursor and drops the selected "beta".
    QTest::newRow("bar Undo") << "RzGroup2Items0" << text << "CLIP"
                              << "";
    QTest::newRow("menu Undo") << "N121" << text << "CLIP"
                               << "";
    // Cutting "beta" leaves the spaces on both sides of it, hence the two spaces in "alpha
    // gammatyped".
    QTest::newRow("bar Cut") << "RzGroup2Items1"
                             << "alpha  gammatyped"
                             << "beta"
                             << "";
    QTest::newRow("menu Cut") << "N1232"
                              << "alpha  gammatyped"
                              << "beta"
                              << "";
    QTest::newRow("bar Copy") << "RzGroup2Items2"
                              << "alpha beta gammatyped"
                              << "beta"
                              << "beta";
    // Go by the expected values, not the object names: Past1 is the menu's copy entry, which
    // leaves the text alone and puts "beta" on the clipboard, and Past2 is the one that pastes.
    QTest::newRow("menu Copy") << "Past1"
                               << "alpha beta gammatyped"
                               << "beta"
                               << "beta";
    QTest::newRow("bar Past") << "RzGroup2Items3"
                              << "alpha CLIP gammatyped"
                              << "CLIP"
                              << "";
    QTest::newRow("menu Past") << "Past2"
                               << "alpha CLIP gammatyped"
                               << "CLIP"
                               << "";
    // Gives the same text as Cut, but the clipboard must still hold "CLIP"; that is what tells the
    // two commands apart.
    QTest::newRow("bar Delete") << "RzGroup2Items4"
                                << "alpha  gammatyped"
                                << "CLIP"
                                << "";
    QTest::newRow("menu Delete") << "Delete1"
                                 << "alpha  gammatyped"
                                 << "CLIP"
                                 << "";
    QTest::newRow("bar Select All") << "RzGroup2Items5"
                                    << "alpha beta gammatyped"
                                    << "CLIP"
                                    << "alpha beta gammatyped";
    QTest::newRow("menu Select All") << "SelectAll1"
                                     << "alpha beta gammatyped"
                                     << "CLIP"
                                     << "alpha beta gammatyped";
}

// Sets up text, undo history, selection and clipboard so that each command leaves a different
// trace in the three expected values. The order matters: the typing must come before the
// selection, which it would otherwise replace.
void WindowCommandsTest::editEntriesActOnTheEditor()
{
    QFETCH(QString, entry);
    QFETCH(QString, expectedText);
    QFETCH(QString, expectedClipboard);
    QFETCH(QString, expectedSelection);
    WindowFixture fixture;
    fixture.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    EditorPane* editor = fixture.window->RzMemo1;
    // setPlainText clears the undo history, so the typing that follows is the one thing Undo can
    // take back.
    editor->setPlainText(QStringLiteral("alpha beta gamma"));
    editor->moveCursor(QTextCursor::End);
    editor->setFocus();
    // Sent as key events, so the five letters join the undo history as typing does and merge into
    // one step. A single Undo then restores "alpha beta gamma".
    QTest::keyClicks(editor, QStringLiteral("typed"));
    QTextCursor cursor = editor->textCursor();
    // Positions lie between characters: "alpha " takes up 0 to 6, so an anchor at 6 and a cursor
    // at 10 select exactly "beta".
    cursor.setPosition(6);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    // A log pane with a selection of its own must not be touched.
    fixture.window->RzMemo2->setPlainText(QStringLiteral("log"));
    fixture.window->RzMemo2->selectAll();
    // Set anew for each row, because the Cut and Copy rows leave "beta" on the shared clipboard.
    QApplication::clipboard()->setText(QStringLiteral("CLIP"));

    Use(fixture, entry);

    QCOMPARE(editor->toPlainText(), expectedText);
    QCOMPARE(QApplication::clipboard()->text(), expectedClipboard);
    QCOMPARE(editor->textCursor().selectedText(), expectedSelection);
    QCOMPARE(fixture.window->RzMemo2->textCursor().selectedText(), QStringLiteral("log"));
}

// "copies" splits the rows into two expectations: true means the clipboard changes and the
// selections stay, false means the selection grows in the pane named by the number and the
// clipboard stays.
void WindowCommandsTest::logEntriesActOnTheirPaneOnly_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("pane");  // 2 to 5: RzMemo2 to RzMemo5
    QTest::addColumn<bool>("copies");
    QTest::newRow("qxencdec Copy") << "Copy1" << 2 << true;
    QTest::newRow("qxencdec Select All") << "SelectAll2" << 2 << false;
    QTest::newRow("converter Copy") << "Copy2" << 3 << true;
    QTest::newRow("converter Select All") << "SelectAll3" << 3 << false;
    QTest::newRow("error Copy") << "Copy3" << 4 << true;
    QTest::newRow("error Select All") << "SelectAll4" << 4 << false;
    QTest::newRow("program Copy") << "Copy4" << 5 << true;
    QTest::newRow("program Select All") << "SelectAll5" << 5 << false;
}

// Gives the four logs the same partial selection, uses one entry and then checks every log, so a
// command that reaches the wrong pane is noticed there.
void WindowCommandsTest::logEntriesActOnTheirPaneOnly()
{
    QFETCH(QString, entry);
    QFETCH(int, pane);
    QFETCH(bool, copies);
    WindowFixture fixture;
    const std::array<LogPane*, 4> panes = {fixture.window->RzMemo2, fixture.window->RzMemo3, fixture.window->RzMemo4,
                                           fixture.window->RzMemo5};
    for (LogPane* log : panes) {
        // The pane's own name goes into its first line, so a full selection also shows which pane
        // it belongs to.
        log->setLines({"first " + log->objectName().toStdString(), "second"});
        QTextCursor cursor = log->textCursor();
        // Selects positions 0 to 5, the word "first", leaving the rest unselected so that Select
        // All has a visible effect.
        cursor.setPosition(0);
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        log->setTextCursor(cursor);
    }
    fixture.window->RzMemo1->setPlainText(QStringLiteral("editor"));
    QApplication::clipboard()->setText(QStringLiteral("CLIP"));

    Use(fixture, entry);

    for (LogPane* log : panes) {
        // Turns the number back into an object name: 3 gives "RzMemo3".
        const bool target = log->objectName() == QStringLiteral("RzMemo%1").arg(pane);
        const QString selected = log->textCursor().selectedText();
        // selectedText() returns U+2029 where a line ends, not a newline, so Select All on RzMemo3
        // is expected to give "first RzMemo3", that separator and "second".
        if (target && !copies)
            QCOMPARE(selected, QStringLiteral("first %1\u2029second").arg(log->objectName()));
        else
            QCOMPARE(selected, QStringLiteral("first"));
    }
    QCOMPARE(QApplication::clipboard()->text(), copies ? QStringLiteral("first") : QStringLiteral("CLIP"));
    // The editor was filled but not selected, so a Select All that went to it would show here.
    QVERIFY(!fixture.window->RzMemo1->textCursor().hasSelection());
}

void WindowCommandsTest::optionsAndAboutEntriesShowTheirDialogs_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Options") << "Glo1"
                             << "Options > Global";
    QTest::newRow("About") << "NFO1"
                           << "About";
}

// The handler must be in place before the entry is used, because answered() is checked directly
// after Use returns: the dialog has to be met and closed while Use is still running.
void WindowCommandsTest::optionsAndAboutEntriesShowTheirDialogs()
{
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    WindowFixture fixture;
    fixture.window->show();
    QString shown;
    // Writes to "shown" by reference, so that string is declared first and outlives the handler.
    // The title is read before reject() closes the dialog without accepting it.
    DialogAnswer<QDialog> answer([&shown](QDialog* dialog) {
        shown = dialog->windowTitle();
        dialog->reject();
    });

    Use(fixture, entry);

    QVERIFY(answer.answered());
    QCOMPARE(shown, caption);
}

// Checks both marks after every step, and CheckedChronicle() after most of them, so the menu and
// the value the window reports cannot drift apart unnoticed. A new window starts with C6.
void WindowCommandsTest::chronicleEntriesAreARadioPair()
{
    WindowFixture fixture;
    QAction* c5 = fixture.action("C51");
    QAction* c6 = fixture.action("C61");
    QVERIFY(c5 && c6);
    QVERIFY(!c5->isChecked() && c6->isChecked());
    QCOMPARE(fixture.window->CheckedChronicle(), quillory::Chronicle::C6);

    c6->trigger();  // already checked: nothing changes
    QVERIFY(!c5->isChecked() && c6->isChecked());
    QCOMPARE(fixture.window->CheckedChronicle(), quillory::Chronicle::C6);

    c5->trigger();
    QVERIFY(c5->isChecked() && !c6->isChecked());
    QCOMPARE(fixture.window->CheckedChronicle(), quillory::Chronicle::C5);

    // Triggering the checked entry again must not clear it. A checkable action on its own would
    // toggle off here and leave neither chronicle chosen.
    c5->trigger();
    QVERIFY(c5->isChecked() && !c6->isChecked());

    c6->trigger();
    QVERIFY(!c5->isChecked() && c6->isChecked());
    QCOMPARE(fixture.window->CheckedChronicle(), quillory::Chronicle::C6);
}

void WindowCommandsTest::contextMenusPopUpOnTheirPane_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("menu");
    QTest::newRow("editor") << "RzMemo1"
                            << "EditorMenu";
    QTest::newRow("qxencdec log") << "RzMemo2"
                                  << "EncDecLogMenu";
    QTest::newRow("converter log") << "RzMemo3"
                                   << "ConverterLogMenu";
    QTest::newRow("error log") << "RzMemo4"
                               << "ErrorLogMenu";
    QTest::newRow("program log") << "RzMemo5"
                                 << "ProgramLogMenu";
}

// Raises the request for a context menu on one pane and checks that its own menu opens and the
// window's others stay closed.
void WindowCommandsTest::contextMenusPopUpOnTheirPane()
{
    QFETCH(QString, pane);
    QFETCH(QString, menu);
    WindowFixture fixture;
    fixture.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    // Looked up as QPlainTextEdit, the base that the editor and the log panes have in common, so
    // one lookup serves all five rows.
    auto* target = fixture.window->findChild<QPlainTextEdit*>(pane);
    auto* popup = fixture.window->findChild<QMenu*>(menu);
    QVERIFY(target && popup);
    // The logs are pages of the tab widget, where just the current page is visible, so the pane is
    // brought forward first. The editor lies outside the tabs.
    if (pane != "RzMemo1")
        fixture.window->findChild<QTabWidget*>()->setCurrentWidget(target);

    // Emits the signal directly in place of a right click; the point is in the pane's own
    // coordinates.
    emit target->customContextMenuRequested(QPoint(5, 5));

    // Retries while events are processed, so the menu may appear a little after the signal.
    QTRY_VERIFY(popup->isVisible());
    // findChildren also descends into nested widgets; the parent test narrows the check to menus
    // owned directly by the window.
    for (auto* other : fixture.window->findChildren<QMenu*>()) {
        if (other != popup && other->parent() == fixture.window.get())
            QVERIFY2(!other->isVisible(), qPrintable(other->objectName()));
    }
    // An open popup holds the mouse and keyboard, so it is closed before the fixture goes away.
    popup->hide();
}

void WindowCommandsTest::startsWithDesignedLayout()
{
    WindowFixture fixture;
    TForm1* window = fixture.window.get();
    QCOMPARE(window->windowTitle(), QStringLiteral("Qx Quillory {Enchanced}"));
    // Position and size are read before show(), since a window manager may move or resize the
    // window once it is on screen.
    QCOMPARE(window->pos(), QPoint(203, 123));
    QCOMPARE(window->size(), QSize(711, 534));
    QVERIFY(!window->session().PlainLoaded);

    auto* tabs = window->findChild<QTabWidget*>("RzPageControl1");
    QVERIFY(tabs);
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    QCOMPARE(captions, (QStringList{"qxendec", "qxasm-disasm", "Error", "Program"}));
    QCOMPARE(tabs->currentIndex(), 0);

    QVERIFY(!window->RzMemo1->isReadOnly());
    QCOMPARE(window->RzMemo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(window->RzMemo1->toolTip().isEmpty());
    const std::array<std::pair<LogPane*, QString>, 4> logs = {{
        {window->RzMemo2, "This Console log\nof qxencdec"},
        {window->RzMemo3, "This Console log\nof qxasm-disasm"},
        {window->RzMemo4, "Program Error log"},
        {window->RzMemo5, "Program log"},
    }};
    for (const auto& [log, hint] : logs) {
        QVERIFY(log->isReadOnly());
        QCOMPARE(log->toolTip(), hint);
        QCOMPARE(log->font().family(), look::DefaultFamily());
        QCOMPARE(log->font().pointSize(), 8);
        // Both colour groups are checked, so a log keeps its background when the window loses the
        // focus.
        for (auto group : {QPalette::Active, QPalette::Inactive})
            QCOMPARE(log->palette().color(group, QPalette::Base), look::SystemTooltipColor());
    }
    QCOMPARE(window->RzMemo1->font().family(), look::DefaultFamily());
    QCOMPARE(window->RzMemo1->font().pointSize(), 8);

    // Splitter sizes are settled by the layout of a shown window, so the window is shown before
    // they are measured.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* outer = window->findChild<QSplitter*>("RzSplitter1");
    auto* inner = window->findChild<QSplitter*>("RzSplitter2");
    QCOMPARE(outer->handleWidth(), 7);
    QCOMPARE(inner->handleWidth(), 2);
    QVERIFY(outer->opaqueResize() && inner->opaqueResize());
    QCOMPARE(outer->sizes().at(0), 159);
    // The editor's 70 per cent (336 pixels where the menu bar leaves 482).
    const double editorShare = double(inner->sizes().at(0)) / (inner->sizes().at(0) + inner->sizes().at(1));
    // Of the 482 pixels the handle takes 2, which leaves 480, and 336 / 480 is 0.70. At that
    // height the limits accept an editor of 332 to 340 pixels, which allows for rounding and for
    // menu bars of other heights.
    QVERIFY2(editorShare > 0.69 && editorShare < 0.71, qPrintable(QString::number(editorShare)));
    QCOMPARE(inner->widget(1)->findChild<QTabWidget*>(), tabs);

    // The menu button beside the tabs lists them and switches to the one chosen.
    auto* list = qobject_cast<QToolButton*>(tabs->cornerWidget(Qt::TopRightCorner));
    // The cast gives null for an empty corner as well as for a widget of another kind, so this
    // check has to come before the menu is used.
    QVERIFY(list && list->menu());
    QCOMPARE(Captions(list->menu()), (QStringList{"&qxendec", "qxasm-&disasm", "&Error", "&Program"}));
    // The comparison above has established four entries, so index 3 exists; it is "&Program", and
    // the tab with the same index must become current.
    list->menu()->actions().at(3)->trigger();
    QCOMPARE(tabs->currentIndex(), 3);
}

// Clicks two entries in turn to show that the mark moves: the second click must select Copy and
// also release Undo.
void WindowCommandsTest::commandBarMarksOneEntry()
{
    WindowFixture fixture;
    fixture.window->show();
    auto* bar = fixture.window->findChild<CommandBar*>();
    QToolButton* undo = BarEntry(fixture.window.get(), "RzGroup2Items0");
    QToolButton* copy = BarEntry(fixture.window.get(), "RzGroup2Items2");
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(bar->selected(), undo);
    QTest::mouseClick(copy, Qt::LeftButton);
    QCOMPARE(bar->selected(), copy);
    // autoRaise draws a button flat until the mouse is over it. The marked entry has it off and so
    // keeps its frame, and the one marked before must have it on again.
    QVERIFY(undo->autoRaise() && !copy->autoRaise());
}

// Supplies main() with the application object that widgets and the clipboard need. The moc include
// after it is required because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(WindowCommandsTest)
#include "window_commands_test.moc"
