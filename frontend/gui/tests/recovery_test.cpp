// The window's memory across runs: unsaved edits of a window that never
// closed come back at the next start exactly as they were (Recover), go
// (Discard) or wait (Later); a game file that changed since is not replayed;
// a closed window leaves no journal. The File menu's recent files: newest
// first, at most eight, kept in quillory.ini, a missing one removed with a note.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QTest>

#include "staged_window.h"
#include "table_editor.h"
#include "table_model.h"
#include "table_view.h"
#include "tool_folder_test.h"

class RecoveryTest : public ToolFolderTest {
    Q_OBJECT
private slots:
    void killedWindowsEditsComeBack();
    void clearedTableAndFillsComeBack();
    void answersToTheQuestion_data();
    void answersToTheQuestion();
    void changedGameFileIsNotReplayed();
    void closedWindowLeavesNoJournal();
    void recentFilesNewestFirst();
    void missingRecentFileIsRemoved();
};

namespace {

QStringList Journals(const StagedWindow& staged)
{
    return QDir(QDir(staged.home).filePath(QStringLiteral("temp")))
        .entryList({QStringLiteral("*.journal")}, QDir::Files, QDir::Name);
}

// Opens skills.dat in a shown window and edits two cells; the journal is written.
std::string OpenEditAndJournal(StagedWindow& staged)
{
    TForm1* window = staged.showWithSample("skills.dat");
    if (!window || window->editor()->model()->rowCount() < 3)
        return "<not opened>";
    TableModel* model = window->editor()->model();
    model->setData(model->index(0, 1), QStringLiteral("Renamed"), Qt::EditRole);
    model->setData(model->index(1, 1), QStringLiteral("Also"), Qt::EditRole);
    if (!window->journalPending() || !window->writeJournal())
        return "<not journalled>";
    return window->EditorText();
}

// A new window on the same folders, as the next start makes it, asked about
// the journals left behind with `answer`.
TForm1* Restart(StagedWindow& staged, RecoverChoice answer)
{
    staged.usePaths();  // the old window goes without closing, as in a crash
    TForm1* window = staged.window();
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    staged.prompts().asked.clear();
    staged.prompts().recoverAnswers.push_back(answer);
    window->offerRecovery();
    return window;
}

}  // namespace

void RecoveryTest::killedWindowsEditsComeBack()
{
#ifdef _WIN32
    QSKIP("the window process is killed with SIGKILL");
#else
    StagedWindow staged;
    const QString expected = staged.fixture->dir.filePath(QStringLiteral("expected.txt"));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(QUILLORY_RECOVERY_CHILD),
                {staged.home, staged.fixture->dir.path(), staged.game("skills.dat"), expected});
    QVERIFY(child.waitForStarted());
    QByteArray said;
    while (!said.contains("ready\n") && child.state() == QProcess::Running)
        if (child.waitForReadyRead(60000))
            said += child.readAllStandardOutput();
    QVERIFY2(said.contains("ready\n"), said.constData());
    child.kill();  // SIGKILL: no close, no clean-up
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const QByteArray before = ReadAll(expected);
    QVERIFY(before.contains("Renamed") && before.contains("Second \xe9"));
    QCOMPARE(Journals(staged).size(), 1);

    TForm1* window = Restart(staged, RecoverChoice::Recover);
    QVERIFY(window);
    QCOMPARE(staged.prompts().asked.value(0), QStringLiteral("recover skills.dat"));
    const std::string after = window->EditorText();
    QCOMPARE(QByteArray(after.data(), qsizetype(after.size())), before);
    QVERIFY(window->EditorModified());
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("skills.dat [C6] *")));
    // The child's undo step is there to undo: the history came back too.
    quillory::TableDocument* document = window->editor()->document();
    document->Undo();
    document->Undo();
    QVERIFY(window->EditorText() != after);
    // This run's journal holds the edits now; the old one is gone.
    const QStringList journals = Journals(staged);
    QCOMPARE(journals.size(), 1);
    QCOMPARE(QFileInfo(window->journalPath()).fileName(), journals[0]);
#endif
}

// Select all and Delete, undone and redone, then a fill and a fill down:
// edits of every row at once, replayed after a crash to the same bytes and
// the same undo steps.
void RecoveryTest::clearedTableAndFillsComeBack()
{
    StagedWindow staged;
    TForm1* window = staged.showWithSample("skills.dat");
    QVERIFY(window);
    TableModel* model = window->editor()->model();
    TableView* view = window->editor()->tableView();
    const int rows = model->rowCount();
    QVERIFY(rows >= 3);
    const std::string loaded = window->EditorText();
    view->selectAll();
    QTest::keyClick(view, Qt::Key_Delete);
    const std::string cleared = window->EditorText();
    QVERIFY(cleared != loaded);
    QCOMPARE(model->data(model->index(rows - 1, 1), Qt::DisplayRole).toString(), QString());
    window->editor()->undo();
    QCOMPARE(window->EditorText(), loaded);
    window->editor()->redo();
    QCOMPARE(window->EditorText(), cleared);
    window->editor()->undo();
    view->selectionModel()->select(QItemSelection(model->index(0, 1), model->index(rows - 1, 1)),
                                   QItemSelectionModel::ClearAndSelect);
    QVERIFY(view->fillSelection(QStringLiteral("Same")));
    view->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(rows - 1, 0)),
                                   QItemSelectionModel::ClearAndSelect);
    view->fillDown();
    const std::string filled = window->EditorText();
    QVERIFY(filled != loaded);
    QVERIFY(window->journalPending() && window->writeJournal());

    TForm1* again = Restart(staged, RecoverChoice::Recover);
    QVERIFY(again);
    QCOMPARE(again->EditorText(), filled);
    again->editor()->undo();
    again->editor()->undo();
    QCOMPARE(again->EditorText(), loaded);
    QVERIFY(!again->editor()->document()->CanUndo());
    again->editor()->redo();
    again->editor()->redo();
    QCOMPARE(again->EditorText(), filled);
}

void RecoveryTest::answersToTheQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("recovered");
    QTest::addColumn<int>("journalsLeft");
    QTest::addRow("Recover") << int(RecoverChoice::Recover) << true << 1;
    QTest::addRow("Discard") << int(RecoverChoice::Discard) << false << 0;
    QTest::addRow("Later") << int(RecoverChoice::Later) << false << 1;
}

void RecoveryTest::answersToTheQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, recovered);
    QFETCH(int, journalsLeft);
    StagedWindow staged;
    const std::string before = OpenEditAndJournal(staged);
    QVERIFY(before.find("Renamed") != std::string::npos);

    TForm1* window = Restart(staged, RecoverChoice(answer));
    QVERIFY(window);
    QCOMPARE(staged.prompts().asked.value(0), QStringLiteral("recover skills.dat"));
    QCOMPARE(window->EditorText(), recovered ? before : std::string());
    QCOMPARE(window->EditorModified(), recovered);
    QCOMPARE(Journals(staged).size(), journalsLeft);

    // The next start asks again unless the edits were given up: recovered
    // edits are unsaved edits, journalled by the run that recovered them.
    window = Restart(staged, RecoverChoice::Later);
    QVERIFY(window);
    QCOMPARE(staged.prompts().asked.size(), answer == int(RecoverChoice::Discard) ? 0 : 1);
}

void RecoveryTest::changedGameFileIsNotReplayed()
{
    StagedWindow staged;
    QVERIFY(OpenEditAndJournal(staged).find("Renamed") != std::string::npos);

    // Another run saves a different edit into the game file itself.
    TForm1* window = Restart(staged, RecoverChoice::Later);
    QVERIFY(window);
    staged.open(staged.game("skills.dat"));
    TableModel* model = window->editor()->model();
    model->setData(model->index(2, 1), QStringLiteral("Elsewhere"), Qt::EditRole);
    staged.prompts().saveAnswers << staged.game("skills.dat");
    staged.prompts().headerAnswers << "414";
    staged.fixture->action("SaveFile1")->trigger();
    QVERIFY(!window->EditorModified());
    QVERIFY(window->close());

    window = Restart(staged, RecoverChoice::Recover);
    QVERIFY(window);
    const QString asked = staged.prompts().asked.join(u'\n');
    QVERIFY2(asked.contains(QStringLiteral("skills.dat is not the table its unsaved edits were made to")),
             qPrintable(asked));
    QVERIFY(window->EditorText().find("Renamed") == std::string::npos);
    QVERIFY(!window->EditorModified());
    QCOMPARE(Journals(staged).size(), 1);  // kept for the user to decide
}

void RecoveryTest::closedWindowLeavesNoJournal()
{
    StagedWindow staged;
    QVERIFY(OpenEditAndJournal(staged).find("Renamed") != std::string::npos);
    QCOMPARE(Journals(staged).size(), 1);
    staged.prompts().saveChangesAnswers.push_back(quillory::SaveChoice::Discard);
    QVERIFY(staged.window()->close());
    QCOMPARE(Journals(staged).size(), 0);
}

void RecoveryTest::recentFilesNewestFirst()
{
    StagedWindow staged;
    staged.usePaths();
    TForm1* window = staged.window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Nine folders' skills.dat, then the first again.
    QStringList opened;
    for (int n = 1; n <= 9; ++n) {
        const QString folder = staged.games + QStringLiteral("/%1").arg(n);
        QVERIFY(QDir().mkpath(folder));
        const QString game = folder + QStringLiteral("/skills.dat");
        QVERIFY(QFile::copy(staged.game("skills.dat"), game));
        staged.open(game);
        opened.prepend(game);
    }
    staged.open(opened.last());
    opened.prepend(opened.takeLast());
    const QStringList newest = opened.mid(0, 8);
    QCOMPARE(window->recentFiles(), newest);
    // A failed open is no recent file.
    staged.open(staged.games + QStringLiteral("/none/skills.dat"));
    QCOMPARE(window->recentFiles(), newest);

    // The menu lists them; the next start reads them from quillory.ini.
    auto* menu = window->findChild<QMenu*>(QStringLiteral("RecentFiles1"));
    QVERIFY(menu);
    emit menu->aboutToShow();
    QCOMPARE(menu->actions().size(), 8);
    QCOMPARE(menu->actions()[0]->text(), QStringLiteral("&1 ") + QDir::toNativeSeparators(newest[0]));
    const QString ini = staged.fixture->dir.filePath(QStringLiteral("quillory.ini"));
    QVERIFY(ReadAll(ini).contains("[Recent files]"));
    // The newest opened again: the list is as it was and the INI is not written.
    const QByteArray kept = ReadAll(ini);
    const QDateTime written = QFileInfo(ini).fileTime(QFileDevice::FileModificationTime);
    {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(written.addSecs(-60), QFileDevice::FileModificationTime));
    }
    staged.open(newest[0]);
    QCOMPARE(window->recentFiles(), newest);
    QCOMPARE(ReadAll(ini), kept);
    QCOMPARE(QFileInfo(ini).fileTime(QFileDevice::FileModificationTime), written.addSecs(-60));
    staged.usePaths();
    QCOMPARE(staged.window()->recentFiles(), newest);
}

void RecoveryTest::missingRecentFileIsRemoved()
{
    StagedWindow staged;
    TForm1* window = staged.showWithSample("weapons.dat");
    QVERIFY(window);
    staged.open(staged.game("skills.dat"));
    QCOMPARE(window->recentFiles(), QStringList({staged.game("skills.dat"), staged.game("weapons.dat")}));
    QVERIFY(QFile::remove(staged.game("weapons.dat")));

    auto* menu = window->findChild<QMenu*>(QStringLiteral("RecentFiles1"));
    QVERIFY(menu);
    emit menu->aboutToShow();
    staged.prompts().asked.clear();
    menu->actions().value(1)->trigger();
    QCOMPARE(staged.prompts().asked,
             QStringList(QStringLiteral("message %1 is not there any more; it was removed from the recent files.")
                             .arg(QDir::toNativeSeparators(staged.game("weapons.dat")))));
    QCOMPARE(window->recentFiles(), QStringList(staged.game("skills.dat")));
    QVERIFY(window->EditorText().find("Renamed") == std::string::npos);

    // A file that is there opens as Open opens it.
    emit menu->aboutToShow();
    staged.prompts().saveChangesAnswers.push_back(quillory::SaveChoice::Discard);
    menu->actions().value(0)->trigger();
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("skills.dat")));
}

QTEST_MAIN(RecoveryTest)
#include "recovery_test.moc"
