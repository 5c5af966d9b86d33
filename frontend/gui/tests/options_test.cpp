// The Options dialog: its initial values, the live previews, "OK" applying
// the look and the default header to the window, "Cancel" keeping its
// controls but applying nothing, and the Header dialog opening on the default.
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "color_pickers.h"
#include "font_list.h"
#include "gui_test_support.h"
#include "header.h"
#include "look.h"
#include "panes.h"

namespace {

// Reads the colour from the pane's palette, not from drawn pixels, so the check works on a pane
// that was never shown.
QColor TextColor(const QPlainTextEdit* pane, QPalette::ColorGroup group = QPalette::Active)
{
    return pane->palette().color(group, QPalette::Text);
}

// The palette keeps separate colours for focused and unfocused windows. Active is the default
// here; the tests pass Inactive to check that the background stays the same without focus.
QColor Background(const QPlainTextEdit* pane, QPalette::ColorGroup group = QPalette::Active)
{
    return pane->palette().color(group, QPalette::Base);
}

// A typeface other than the default one, to see a change arrive.
QString OtherFamily(const FontList* list)
{
    // Takes the first other family in list order. When the default family is the only one listed,
    // the loop finds nothing and the result is an empty string, so a test that relies on a real
    // change must check for that.
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i) != look::DefaultFamily())
            return list->itemText(i);
    }
    return {};
}

// Opens the Options dialog through the window's entry and closes it with the
// given button after `change` ran on its controls.
void RunOptions(WindowFixture& fixture, bool ok, std::function<void(TForm4*)> change = {})
{
    // The answer is set up before the action is triggered, so it is ready when the dialog appears.
    // The changes run before the click, so the button acts on the controls as `change` left them.
    DialogAnswer<TForm4> answer([ok, change](TForm4* dialog) {
        if (change)
            change(dialog);
        QTest::mouseClick(ok ? dialog->okButton : dialog->cancelButton, Qt::LeftButton);
    });
    fixture.action("Glo1")->trigger();
    // A failed QVERIFY records the failure but returns from this helper alone; the calling test
    // carries on with its next line.
    QVERIFY(answer.answered());
}

// Opens the Header dialog on the session's current default, notes the selected entry and rejects
// the dialog, so no version is chosen. It needs a fixture built with the real dialogs.
QString PreselectedHeader(WindowFixture& fixture)
{
    QString shown;
    DialogAnswer<TForm3> answer([&shown](TForm3* dialog) {
        shown = dialog->RzComboBox1->currentText();
        dialog->reject();
    });
    fixture.window->ChooseHeaderVersion(fixture.window->session().DefaultHeader);
    // The marker matches no version, so a dialog that never appeared fails the caller's comparison
    // with a readable text.
    return answer.answered() ? shown : QStringLiteral("<not shown>");
}

}  // namespace

// Qt Test runs the private slots as tests and takes the rows for a test from the slot with the
// same name plus "_data". The class has no fields: each test builds its own fixture or dialog, so
// nothing carries over between them.
class OptionsTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithInitialValues();
    void okWithoutChangesAppliesTheDefaults();
    void okAppliesChosenLookToEditorAndEveryLog();
    void previewsFollowEachChangeBeforeOk();
    void cancelKeepsControlsAndAppliesNothing();
    void fontListPreviewsTheSampleWhileChoosing();
    void headerDialogOpensOnDefaultHeader();
    void headerDialogListsNineVersions_data();
    void headerDialogListsNineVersions();
};

void OptionsTest::startsWithInitialValues()
{
    WindowFixture fixture;
    TForm4* options = fixture.options.get();
    QCOMPARE(options->windowTitle(), QStringLiteral("Options > Global"));
    QCOMPARE(options->defaultHeader(), QStringLiteral("414"));
    QStringList versions;
    for (int i = 0; i < options->RzComboBox1->count(); ++i)
        versions << options->RzComboBox1->itemText(i);
    // Comparing whole lists checks count and order as well as content; the order is not numeric,
    // as 111 follows 411. The extra parentheses keep the commas inside the braces from splitting
    // the macro's arguments.
    QCOMPARE(versions, (QStringList{"414", "413", "412", "411", "111", "120", "121", "211", "212"}));
    QVERIFY(!options->RzComboBox1->isEditable());

    QCOMPARE(options->editorLook().family, look::DefaultFamily());
    QCOMPARE(options->editorLook().text, QColor(Qt::black));
    // The colour list shows the entry's name, "Default", while the look already holds the colour
    // it stands for, black.
    QCOMPARE(options->RzColorComboBox1->currentText(), QStringLiteral("Default"));
    QCOMPARE(options->editorLook().background, look::SystemWindowColor());
    QCOMPARE(options->RzColorEdit1->defaultColor(), look::SystemWindowColor());
    QCOMPARE(options->logLook().family, look::DefaultFamily());
    QCOMPARE(options->logLook().text, QColor(Qt::black));
    QCOMPARE(options->logLook().background, look::SystemTooltipColor());
    QCOMPARE(options->RzColorEdit2->defaultColor(), look::SystemTooltipColor());

    QCOMPARE(options->RzMemo1->toPlainText(), QStringLiteral("Preview.\nElderwyn. Best MMORPG!"));
    QCOMPARE(options->RzMemo2->toPlainText(), QStringLiteral("Preview.\nElderwyn. Best MMORPG!"));
    QVERIFY(options->RzMemo2->isReadOnly());
    QCOMPARE(Background(options->RzMemo2), look::SystemTooltipColor());
}

void OptionsTest::okWithoutChangesAppliesTheDefaults()
{
    WindowFixture fixture;
    TForm1* window = fixture.window.get();
    // Start from a look that differs everywhere, so that "OK" must set each part.
    for (QPlainTextEdit* pane : std::initializer_list<QPlainTextEdit*>{
             window->RzMemo1, window->RzMemo2, window->RzMemo3, window->RzMemo4, window->RzMemo5}) {
        look::SetPaneColors(pane, Qt::red, Qt::green);
        // 20 points differs from the 8 expected after "OK", so a size that was left alone would be
        // noticed.
        pane->setFont(QFont(OtherFamily(fixture.options->RzFontComboBox1), 20));
    }
    window->session().DefaultHeader = "212";

    // No change is passed, so "OK" is clicked on untouched controls and their initial values must
    // overwrite the look set above.
    RunOptions(fixture, true);

    QCOMPARE(window->session().DefaultHeader, std::string("414"));
    QCOMPARE(Background(window->RzMemo1), look::SystemWindowColor());
    QCOMPARE(Background(window->RzMemo1, QPalette::Inactive), look::SystemWindowColor());
    QCOMPARE(TextColor(window->RzMemo1), QColor(Qt::black));
    for (QPlainTextEdit* pane : std::initializer_list<QPlainTextEdit*>{
             window->RzMemo1, window->RzMemo2, window->RzMemo3, window->RzMemo4, window->RzMemo5}) {
        QCOMPARE(pane->font().family(), look::DefaultFamily());
        QCOMPARE(pane->font().pointSize(), 8);
        QVERIFY(!pane->font().bold() && !pane->font().italic());
        QCOMPARE(TextColor(pane), QColor(Qt::black));
    }
    // The editor is left out because its default background is the window colour, while the four
    // logs use the tooltip colour.
    for (LogPane* log : {window->RzMemo2, window->RzMemo3, window->RzMemo4, window->RzMemo5})
        QCOMPARE(Background(log), look::SystemTooltipColor());
}

void OptionsTest::okAppliesChosenLookToEditorAndEveryLog()
{
    WindowFixture fixture;
    TForm1* window = fixture.window.get();
    const QString family = OtherFamily(fixture.options->RzFontComboBox1);
    // An empty family means there is no second typeface to switch to, and the font checks below
    // would prove nothing.
    QVERIFY(!family.isEmpty());

    // The four colours all differ, so one that lands in the wrong pane, or is used as text instead
    // of background, fails a check. The first set of controls is for the editor, the second for
    // the logs.
    RunOptions(fixture, true, [&family](TForm4* dialog) {
        // On a list that is not editable, setCurrentText selects the entry with that text and
        // changes nothing if there is none.
        dialog->RzComboBox1->setCurrentText(QStringLiteral("111"));
        dialog->RzFontComboBox1->setFamily(family);
        dialog->RzColorComboBox1->setColor(QColor(128, 0, 0));
        dialog->RzColorEdit1->setColor(QColor(0, 0, 128));
        dialog->RzFontComboBox2->setFamily(family);
        dialog->RzColorComboBox2->setColor(QColor(0, 128, 0));
        dialog->RzColorEdit2->setColor(QColor(10, 20, 30));
    });

    QCOMPARE(window->session().DefaultHeader, std::string("111"));
    QCOMPARE(window->RzMemo1->font().family(), family);
    QCOMPARE(window->RzMemo1->font().pointSize(), 8);
    QCOMPARE(TextColor(window->RzMemo1), QColor(128, 0, 0));
    // The same background whether the editor has the focus or not.
    QCOMPARE(Background(window->RzMemo1, QPalette::Active), QColor(0, 0, 128));
    QCOMPARE(Background(window->RzMemo1, QPalette::Inactive), QColor(0, 0, 128));
    for (LogPane* log : {window->RzMemo2, window->RzMemo3, window->RzMemo4, window->RzMemo5}) {
        QCOMPARE(log->font().family(), family);
        QCOMPARE(log->font().pointSize(), 8);
        QCOMPARE(TextColor(log), QColor(0, 128, 0));
        QCOMPARE(Background(log), QColor(10, 20, 30));
    }
}

void OptionsTest::previewsFollowEachChangeBeforeOk()
{
    WindowFixture fixture;
    // The dialog is never opened or answered here. The controls are driven directly, so a changed
    // preview cannot come from "OK".
    TForm4* options = fixture.options.get();
    const QString family = OtherFamily(options->RzFontComboBox1);

    options->RzFontComboBox1->setFamily(family);
    QCOMPARE(options->RzMemo1->font().family(), family);
    QCOMPARE(options->RzMemo1->font().pointSize(), 8);
    options->RzColorComboBox1->setCurrentIndex(options->RzColorComboBox1->findText(QStringLiteral("Red")));
    // Qt sends activated only when a user picks an entry, not when code sets the index, so the
    // test sends it to stand in for the user's choice.
    emit options->RzColorComboBox1->activated(options->RzColorComboBox1->currentIndex());
    QCOMPARE(TextColor(options->RzMemo1), QColor(255, 0, 0));
    options->RzColorEdit1->setColor(QColor(1, 2, 3));
    QCOMPARE(Background(options->RzMemo1), QColor(1, 2, 3));

    options->RzFontComboBox2->setFamily(family);
    QCOMPARE(options->RzMemo2->font().family(), family);
    options->RzColorComboBox2->setCurrentIndex(options->RzColorComboBox2->findText(QStringLiteral("Blue")));
    emit options->RzColorComboBox2->activated(options->RzColorComboBox2->currentIndex());
    QCOMPARE(TextColor(options->RzMemo2), QColor(0, 0, 255));
    options->RzColorEdit2->setColor(QColor(4, 5, 6));
    QCOMPARE(Background(options->RzMemo2), QColor(4, 5, 6));
    QCOMPARE(Background(options->RzMemo2, QPalette::Inactive), QColor(4, 5, 6));

    // Nothing reached the window.
    QCOMPARE(fixture.window->RzMemo1->font().family(), look::DefaultFamily());
    QCOMPARE(Background(fixture.window->RzMemo2), look::SystemTooltipColor());
}

void OptionsTest::cancelKeepsControlsAndAppliesNothing()
{
    WindowFixture fixture;
    TForm1* window = fixture.window.get();
    // Taken before the dialog runs, to compare with after "Cancel".
    const QColor editorBefore = Background(window->RzMemo1);

    RunOptions(fixture, false, [](TForm4* dialog) {
        dialog->RzComboBox1->setCurrentText(QStringLiteral("111"));
        dialog->RzColorEdit1->setColor(QColor(0, 0, 128));
    });

    QCOMPARE(window->session().DefaultHeader, std::string("414"));
    QCOMPARE(Background(window->RzMemo1), editorBefore);
    window->ChooseHeaderVersion(window->session().DefaultHeader);
    // This fixture records prompts instead of opening dialogs. The single entry shows that the
    // Header prompt was offered 414 and not the cancelled 111.
    QCOMPARE(fixture.prompts.asked, QStringList{"header 414"});

    // The same dialog comes back with the cancelled choice still in it, and a
    // later "OK" applies it.
    QString shownHeader;
    // This run only reads the header. The 111 and the blue background checked below can only come
    // from the cancelled run.
    RunOptions(fixture, true, [&shownHeader](TForm4* dialog) { shownHeader = dialog->defaultHeader(); });
    QCOMPARE(shownHeader, QStringLiteral("111"));
    QCOMPARE(window->session().DefaultHeader, std::string("111"));
    QCOMPARE(Background(window->RzMemo1), QColor(0, 0, 128));
}

void OptionsTest::fontListPreviewsTheSampleWhileChoosing()
{
    WindowFixture fixture;
    fixture.options->show();
    FontList* list = fixture.options->RzFontComboBox1;
    list->showPopup();
    const int other = list->findText(OtherFamily(list));
    // Highlighting an entry is not choosing it: the signal is sent by hand, as if the pointer were
    // over that row, and the list's current entry is not set.
    emit list->highlighted(other);
    // The pointer is tested first because preview() can be null, as it is for the second list
    // below.
    QVERIFY(list->preview() && list->preview()->isVisible());
    QCOMPARE(list->preview()->text(), QStringLiteral("Elderwyn. Best MMORPG!"));
    QCOMPARE(list->preview()->font().family(), list->itemText(other));
    list->hidePopup();
    QVERIFY(!list->preview()->isVisible());
    // The "Log" list has no preview of its own; its pane preview shows the choice.
    fixture.options->RzFontComboBox2->showPopup();
    // Checked while the popup is open, so the null does not just mean that the list was never
    // opened.
    QVERIFY(!fixture.options->RzFontComboBox2->preview());
    fixture.options->RzFontComboBox2->hidePopup();
}

void OptionsTest::headerDialogOpensOnDefaultHeader()
{
    WindowFixture fixture(false);  // the real dialogs
    QCOMPARE(PreselectedHeader(fixture), QStringLiteral("414"));

    RunOptions(fixture, true, [](TForm4* dialog) { dialog->RzComboBox1->setCurrentText(QStringLiteral("111")); });
    QCOMPARE(PreselectedHeader(fixture), QStringLiteral("111"));

    // The version chosen on "OK" is what the workflow gets; "Cancel" gives none.
    {
        // The block ends this answer's life before the next one is set up for the same dialog
        // type.
        DialogAnswer<TForm3> answer([](TForm3* dialog) {
            dialog->RzComboBox1->setCurrentText(QStringLiteral("211"));
            dialog->accept();
        });
        // The dialog opens on 111 and the answer picks 211, so the result must be the choice and
        // not the preselected value.
        QCOMPARE(fixture.window->ChooseHeaderVersion("111"), std::optional<std::string>("211"));
    }
    {
        // Closing the window counts as cancelling: the result is an empty optional, not the
        // preselected 111.
        DialogAnswer<TForm3> answer([](TForm3* dialog) { dialog->close(); });
        QCOMPARE(fixture.window->ChooseHeaderVersion("111"), std::optional<std::string>());
    }
}

void OptionsTest::headerDialogListsNineVersions_data()
{
    QTest::addColumn<QString>("preselected");
    QTest::addColumn<QString>("shown");
    QTest::newRow("first") << "414"
                           << "414";
    QTest::newRow("middle") << "111"
                            << "111";
    QTest::newRow("last") << "212"
                          << "212";
    // A version that is not in the list falls back to the first entry, so 999 shows 414.
    QTest::newRow("unknown") << "999"
                             << "414";
}

void OptionsTest::headerDialogListsNineVersions()
{
    QFETCH(QString, preselected);
    QFETCH(QString, shown);
    // Built directly and never shown: the preselection must already be in place when the
    // constructor returns.
    TForm3 dialog(preselected);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Header"));
    QStringList versions;
    for (int i = 0; i < dialog.RzComboBox1->count(); ++i)
        versions << dialog.RzComboBox1->itemText(i);
    QCOMPARE(versions, (QStringList{"414", "413", "412", "411", "111", "120", "121", "211", "212"}));
    QVERIFY(!dialog.RzComboBox1->isEditable());
    QCOMPARE(dialog.version(), shown);
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(OptionsTest)
#include "options_test.moc"
