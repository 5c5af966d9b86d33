// The window and its dialogs by keyboard: every menu entry and every button
// of a dialog or box has an Alt letter of its own, Alt+F, O opens the Open
// dialog, Tab leaves the Options preview, fixed-size dialogs offer neither
// minimize nor maximize, and Go to starts with the kind of target used last.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

#include "about.h"
#include "find_dialog.h"
#include "go_to.h"
#include "gui_test_support.h"
#include "header.h"
#include "no_crypt.h"
#include "options.h"
#include "table_editor.h"

namespace {

// The Alt letter of a caption, lower case; a null QChar for none ("&&" is a
// plain ampersand).
QChar AltLetter(const QString& caption)
{
    // Stops one short of the end, so an ampersand that closes the caption marks nothing. "Save &&
    // &Close" passes over the pair and yields 'c'.
    for (qsizetype k = 0; k + 1 < caption.size(); ++k) {
        if (caption[k] != u'&')
            continue;
        // Both characters of the pair are skipped; otherwise the second would count as a marker,
        // and "a&&b" would yield 'b'.
        if (caption[k + 1] == u'&') {
            ++k;
            continue;
        }
        // Lower case makes "&Open" and "&open" clash, as they do on the keyboard.
        return caption[k + 1].toLower();
    }
    return {};
}

// "" when every caption has a letter and no two share one; else what is wrong.
QString LetterFaults(const QStringList& captions)
{
    // Each caption is compared with those before it, so three sharing a letter give two faults.
    // All faults are gathered, so one failing run names every caption to change.
    QString faults;
    QList<QChar> seen;
    for (const QString& caption : captions) {
        const QChar letter = AltLetter(caption);
        if (letter.isNull())
            faults += QStringLiteral("[%1 has no Alt letter] ").arg(caption);
        else if (seen.contains(letter))
            faults += QStringLiteral("[%1 repeats '%2'] ").arg(caption, letter);
        // A null letter is added too, but does no harm: captions without a letter are caught
        // before the list is searched.
        seen.append(letter);
    }
    return faults;
}

// Separators are left out because they would be reported as entries without a letter. A submenu
// counts by its own caption; its entries are not looked into.
QStringList MenuCaptions(const QMenu* menu)
{
    QStringList captions;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            captions << action->text();
    return captions;
}

// Searches nested widgets as well, since buttons often sit inside a button box. Check boxes, radio
// buttons and tool buttons are abstract buttons too and are filtered out, so their letters are not
// compared.
QStringList ButtonCaptions(const QWidget* dialog)
{
    QStringList captions;
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (qobject_cast<const QPushButton*>(button))
            captions << button->text();
    return captions;
}

// The window's fixed-size dialogs that a test makes itself, as the window
// makes them.
struct WindowDialogs {
    // The dialogs are members, yet have the window as parent. An instance must therefore be
    // declared after the fixture: it is then destroyed first and its dialogs leave the window's
    // children, which the window would otherwise delete itself.
    explicit WindowDialogs(TForm1* window)
        : warning(window), header(QStringLiteral("414"), window), goTo(QStringLiteral("id"), false, window)
    {
    }
    TForm2 warning;
    TForm3 header;
    GoToDialog goTo;
};

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void menuEntriesHaveTheirOwnAltLetters();
    void altFThenOOpensTheOpenDialog();
    void dialogButtonsHaveTheirOwnAltLetters();
    void boxButtonsHaveTheirOwnAltLetters_data();
    void boxButtonsHaveTheirOwnAltLetters();
    void fixedDialogsHaveNoMinimizeOrMaximize();
    void tabLeavesTheOptionsPreview();
    void goToStartsWithTheLastKindOfTarget();
};

void KeyboardTest::menuEntriesHaveTheirOwnAltLetters()
{
    WindowFixture fixture;
    // The menu bar's titles form one group and each menu's entries another, so a letter may be
    // used again in a different menu.
    QStringList titles;
    QList<const QMenu*> menus;
    for (const QAction* top : fixture.window->menuBar()->actions()) {
        titles << top->text();
        menus << top->menu();
    }
    QCOMPARE(LetterFaults(titles), QString());
    // These menus are not reached through the menu bar, so they are looked up by object name; a
    // name that no longer matches gives null and fails the check in the loop.
    for (const char* name : {"EditorMenu", "EncDecLogMenu", "ConverterLogMenu", "ErrorLogMenu", "ProgramLogMenu"})
        menus << fixture.window->findChild<QMenu*>(QString::fromLatin1(name));
    menus << fixture.window->findChild<QToolButton*>(QStringLiteral("TabListButton"))->menu();
    for (const QMenu* menu : menus) {
        QVERIFY(menu);
        // An empty menu has no faults to report, so without this it would pass unnoticed.
        QVERIFY(!MenuCaptions(menu).isEmpty());
        QVERIFY2(LetterFaults(MenuCaptions(menu)).isEmpty(),
                 qPrintable(menu->title() + menu->objectName() + u' ' + LetterFaults(MenuCaptions(menu))));
    }
}

void KeyboardTest::altFThenOOpensTheOpenDialog()
{
    WindowFixture fixture;
    TForm1* window = fixture.window.get();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
    // The popup has to be up before the next key, which is sent to the menu itself and without
    // Alt, as an open menu takes bare letters.
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_O);
    // No answer is queued, so the prompt counts as cancelled and no file is opened; the recorded
    // question is the proof that the dialog was asked for.
    QTRY_COMPARE(fixture.prompts.asked.size(), 1);
    QVERIFY2(fixture.prompts.asked[0].startsWith("open All Formats|"), qPrintable(fixture.prompts.asked[0]));
}

void KeyboardTest::dialogButtonsHaveTheirOwnAltLetters()
{
    WindowFixture fixture;
    TForm1* window = fixture.window.get();
    WindowDialogs own(window);
    // Find is checked for its letters only; the fixed-size test below leaves it out.
    FindDialog find(window->editor(), window);
    const QList<const QWidget*> dialogs = {&own.warning,        &own.header, fixture.options.get(),
                                           fixture.about.get(), &own.goTo,   &find};
    for (const QWidget* dialog : dialogs) {
        QVERIFY(!ButtonCaptions(dialog).isEmpty());
        QVERIFY2(LetterFaults(ButtonCaptions(dialog)).isEmpty(),
                 qPrintable(dialog->objectName() + u' ' + LetterFaults(ButtonCaptions(dialog))));
    }
}

void KeyboardTest::boxButtonsHaveTheirOwnAltLetters_data()
{
    QTest::addColumn<QString>("box");
    // Each name selects a branch in the test. One without a branch there would fall through to the
    // conversion box, so a new row needs its own.
    for (const char* box : {"message", "file error", "save changes", "replace game file", "convert import"})
        QTest::newRow(box) << box;
}

// The boxes as the window shows them, with the real prompts.
void KeyboardTest::boxButtonsHaveTheirOwnAltLetters()
{
    QFETCH(QString, box);
    // Without the fake prompts the environment's prompts are null, so that real message boxes
    // open.
    WindowFixture fixture(false);
    TForm1* window = fixture.window.get();
    QStringList captions;
    // Must exist before the box is opened: that call blocks until the box closes, and the poll
    // timer runs inside the box's own event loop. Captions are read while the box lives, then
    // done(0) lets the call return.
    DialogAnswer<QMessageBox> answer([&captions](QMessageBox* shown) {
        captions = ButtonCaptions(shown);
        shown->done(0);
    });
    if (box == "message")
        window->ShowMessageBox("text");
    else if (box == "file error")
        window->ShowFileError("text");
    else if (box == "save changes")
        window->AskSaveChanges("weapons.dat");
    else if (box == "replace game file")
        window->AskReplaceGameFile("weapons.dat");
    else
        QtPrompts().askConvertImport(window, QStringLiteral("text"));
    QVERIFY(answer.answered());
    QVERIFY(!captions.isEmpty());
    QVERIFY2(LetterFaults(captions).isEmpty(), qPrintable(LetterFaults(captions)));
}

void KeyboardTest::fixedDialogsHaveNoMinimizeOrMaximize()
{
    WindowFixture fixture;
    TForm1* window = fixture.window.get();
    WindowDialogs own(window);
    const QList<QDialog*> dialogs = {&own.warning, &own.header, fixture.options.get(), fixture.about.get(), &own.goTo};
    for (QDialog* dialog : dialogs) {
        const Qt::WindowFlags flags = dialog->windowFlags();
        QVERIFY2(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)),
                 qPrintable(dialog->objectName()));
        // Naming window flags explicitly can also drop the close button, so its presence is
        // checked next to the absence of the other two.
        QVERIFY2(flags & Qt::WindowCloseButtonHint, qPrintable(dialog->objectName()));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Equal minimum and maximum mean that the user cannot resize it. Compared once the dialog
        // is shown, because a layout may set these limits only then.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        dialog->hide();
    }
}

void KeyboardTest::tabLeavesTheOptionsPreview()
{
    WindowFixture fixture;
    TForm4* options = fixture.options.get();
    options->show();
    QVERIFY(QTest::qWaitForWindowActive(options));
    const QList<QPlainTextEdit*> previews = options->findChildren<QPlainTextEdit*>();
    QVERIFY(!previews.isEmpty());
    for (QPlainTextEdit* preview : previews) {
        // A hidden preview cannot take the focus, so waiting for it would time out.
        if (!preview->isVisible())
            continue;
        const QString text = preview->toPlainText();
        preview->setFocus();
        QTRY_VERIFY(preview->hasFocus());
        QTest::keyClick(preview, Qt::Key_Tab);
        // The two checks belong together: a preview that took Tab as input would keep the focus
        // and gain a tab character.
        QVERIFY(!preview->hasFocus());
        QCOMPARE(preview->toPlainText(), text);
    }
    options->hide();
}

void KeyboardTest::goToStartsWithTheLastKindOfTarget()
{
    WindowFixture fixture;
    TForm1* window = fixture.window.get();
    window->session().CurrentFileName = "weapons.dat";
    // The table is put straight into the editor, so neither a file on disk nor a tool is needed.
    window->editor()->setLines({"id\tname", "7\tAxe", "9\tBow"}, quillory::TableLayout{});
    QVERIFY(window->editor()->tableShown());

    // Neither expected index, so a value that was never read cannot pass for one.
    int startedWith = -1;
    DialogAnswer<GoToDialog> first([&](GoToDialog* dialog) {
        auto* kind = dialog->findChild<QComboBox*>(QStringLiteral("GoToKind"));
        startedWith = kind->currentIndex();
        // Changed from the initial 0 before accepting, so that the second opening can tell a
        // remembered kind from the default.
        kind->setCurrentIndex(1);
        dialog->findChild<QLineEdit*>(QStringLiteral("GoToValue"))->setText(QStringLiteral("9"));
        dialog->accept();
    });
    fixture.action("GoTo1")->trigger();
    QVERIFY(first.answered());
    QCOMPARE(startedWith, 0);

    // The first answer stopped its timer when it ran, so the two do not compete for this dialog,
    // although both are still in scope. This one only reads the kind and cancels.
    DialogAnswer<GoToDialog> second([&](GoToDialog* dialog) {
        startedWith = dialog->findChild<QComboBox*>(QStringLiteral("GoToKind"))->currentIndex();
        dialog->reject();
    });
    fixture.action("GoTo1")->trigger();
    QVERIFY(second.answered());
    QCOMPARE(startedWith, 1);
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
