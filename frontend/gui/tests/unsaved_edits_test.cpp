// Unsaved edits in the window: Exit, closing the window and Open ask "Save
// changes to NAME?" while the editor holds edits, and only Discard or a
// completed save lets them go on; "Save TXT file" aimed at the opened game
// file asks once more.
#include <QDir>
#include <QFile>
#include <QTest>

#include "panes.h"
#include "staged_window.h"
#include "table_editor.h"
#include "table_model.h"
#include "table_view.h"
#include "tool_folder_test.h"

class UnsavedEditsTest : public ToolFolderTest {
    Q_OBJECT
private slots:
    void leavingAsksAboutEdits_data();
    void leavingAsksAboutEdits();
    void saveAnswerSavesBeforeClosing();
    void saveTxtOntoTheGameFileAsksOnceMore();
    void saveFromThePromptChecksTheTableFirst_data();
    void saveFromThePromptChecksTheTableFirst();
    void afterACompletedSaveTheSaveCommandsSayOpenAgain();
};

namespace {

// Opens skills.dat and types into it.
void OpenAndEdit(StagedWindow& staged)
{
    TForm1* window = staged.window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    staged.open(staged.game("skills.dat"));
    QVERIFY(!window->EditorModified());
    window->editor()->showText();  // typed as a user does, in the Text view
    window->RzMemo1->setFocus();
    window->RzMemo1->moveCursor(QTextCursor::Start);  // into the header line, which qxasm skips
    QTest::keyClicks(window->RzMemo1, QStringLiteral("x"));
    QVERIFY(window->EditorModified());
    staged.prompts().asked.clear();
}

}  // namespace

void UnsavedEditsTest::leavingAsksAboutEdits_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("goesOn");
    for (const char* how : {"Exit", "close", "Open"}) {
        QTest::addRow("%s, Cancel", how) << how << int(quillory::SaveChoice::Cancel) << false;
        QTest::addRow("%s, Discard", how) << how << int(quillory::SaveChoice::Discard) << true;
    }
}

void UnsavedEditsTest::leavingAsksAboutEdits()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, goesOn);
    StagedWindow staged;
    staged.usePaths();
    OpenAndEdit(staged);
    TForm1* window = staged.window();
    const std::string edited = window->EditorText();
    staged.prompts().saveChangesAnswers.push_back(quillory::SaveChoice(answer));

    if (how == QLatin1String("Exit"))
        staged.fixture->action("Exit1")->trigger();
    else if (how == QLatin1String("close"))
        window->close();
    else
        staged.fixture->action("OpenFile1")->trigger();  // its dialog is then cancelled

    QCOMPARE(staged.prompts().asked.value(0), QStringLiteral("save changes skills.dat"));
    if (how == QLatin1String("Open")) {
        QCOMPARE(staged.prompts().asked.size(), goesOn ? 2 : 1);
        QCOMPARE(window->EditorText(), edited);  // the dialog was cancelled: nothing replaced it
    } else {
        QCOMPARE(window->isVisible(), !goesOn);
        QCOMPARE(window->EditorText(), edited);
    }
}

void UnsavedEditsTest::saveAnswerSavesBeforeClosing()
{
    StagedWindow staged;
    staged.usePaths();
    OpenAndEdit(staged);
    TForm1* window = staged.window();
    const QString target = staged.game("saved.dat");
    staged.prompts().saveChangesAnswers.push_back(quillory::SaveChoice::Save);
    staged.prompts().saveAnswers << target;
    staged.prompts().headerAnswers << QString();  // Header cancelled: not saved, so not closed
    QVERIFY(!window->close());
    QVERIFY(!QFile::exists(target));

    staged.prompts().saveChangesAnswers.push_back(quillory::SaveChoice::Save);
    staged.prompts().saveAnswers << target;
    staged.prompts().headerAnswers << QStringLiteral("414");
    QVERIFY2(window->close(), qPrintable(staged.prompts().asked.join("\n")));
    QVERIFY(Decode(target).first.size() > 0);
    QCOMPARE(Decode(target).second, std::string("414"));
}

void UnsavedEditsTest::saveTxtOntoTheGameFileAsksOnceMore()
{
    StagedWindow staged;
    staged.usePaths();
    OpenAndEdit(staged);
    const QString game = staged.game("skills.dat");
    const std::string before = ReadBytes(game);
    staged.prompts().saveAnswers << game;
    staged.fixture->action("SaveTXTfile1")->trigger();
    QCOMPARE(staged.prompts().asked.size(), 2);
    QVERIFY(staged.prompts().asked[0].contains(QStringLiteral("| skills.txt |")));
    QCOMPARE(staged.prompts().asked[1], QStringLiteral("replace ") + game);
    QCOMPARE(ReadBytes(game), before);
}

void UnsavedEditsTest::saveFromThePromptChecksTheTableFirst_data()
{
    QTest::addColumn<QString>("how");
    for (const char* how : {"Exit", "close", "Open"})
        QTest::newRow(how) << how;
}

// The save the prompt offers is the whole "Save && encrypt file": a row
// qxasm cannot read stops it with the box, before any dialog, and nothing
// is left or closed.
void UnsavedEditsTest::saveFromThePromptChecksTheTableFirst()
{
    QFETCH(QString, how);
    StagedWindow staged;
    staged.usePaths();
    TForm1* window = staged.window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    staged.open(staged.game("skills.dat"));
    TableModel* model = window->editor()->model();
    model->setData(model->index(0, 0), QStringLiteral("x1"), Qt::EditRole);
    QVERIFY(window->EditorModified());
    const std::string edited = window->EditorText();
    staged.prompts().asked.clear();
    staged.prompts().saveChangesAnswers.push_back(quillory::SaveChoice::Save);

    if (how == QLatin1String("Exit"))
        staged.fixture->action("Exit1")->trigger();
    else if (how == QLatin1String("close"))
        window->close();
    else
        staged.fixture->action("OpenFile1")->trigger();

    QCOMPARE(staged.prompts().asked,
             (QStringList{"save changes skills.dat", "message Row 0, id: 'x1' is not a number."}));
    QVERIFY(window->isVisible());
    QCOMPARE(window->EditorText(), edited);
    QCOMPARE(window->editor()->tableView()->currentIndex(), model->index(0, 0));
}

void UnsavedEditsTest::afterACompletedSaveTheSaveCommandsSayOpenAgain()
{
    StagedWindow staged;
    staged.usePaths();
    TForm1* window = staged.window();
    staged.open(staged.game("skills.dat"));
    staged.prompts().saveAnswers << staged.game("saved.dat");
    staged.prompts().headerAnswers << QStringLiteral("414");
    staged.fixture->action("SaveFile1")->trigger();
    QVERIFY(QFile::exists(staged.game("saved.dat")));
    QCOMPARE(window->EditorText(), std::string());
    staged.prompts().asked.clear();

    for (const char* entry : {"SaveFile1", "RzGroup1Items1", "SaveTXTfile1", "SaveTXTfile2"})
        staged.fixture->action(entry)->trigger();
    QCOMPARE(staged.prompts().asked, QStringList(4, "message Open the file again to edit and save it"));

    // Opened again, the save asks for its target as before.
    staged.open(staged.game("skills.dat"));
    staged.prompts().asked.clear();
    staged.fixture->action("SaveFile1")->trigger();
    QVERIFY(staged.prompts().asked.value(0).startsWith("save Save skills.dat as..."));
}

QTEST_MAIN(UnsavedEditsTest)
#include "unsaved_edits_test.moc"
