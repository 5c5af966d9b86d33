// The window while a workflow runs and when one fails, with the real tools:
// a tool that takes long leaves the window answering, with its step and the
// bytes written in the status bar, a busy cursor over the editor, the other
// file commands disabled and a Cancel that ends the tool and leaves all as
// it was; a failed tool brings its log forward and is quoted in the box; the
// title names the file, the chronicle and unsaved edits; a completed save
// says what it wrote.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "panes.h"
#include "staged_window.h"
#include "step_progress.h"
#include "table_editor.h"
#include "tool_folder_test.h"
#include "work_file_removal.h"

namespace {

// The slow stand-in's path, made absolute at the start: the workflows move
// the current folder, and on Windows a path without a drive (as the build
// names it under Wine) means the current folder's drive.
const QString kSlowTool = QFileInfo(QStringLiteral(QUILLORY_SLOW_TOOL)).absoluteFilePath();

// The slow stand-in takes the place of qxencdec in P.
void InstallSlowEncDec(const StagedWindow& staged)
{
    const QString encdec =
        staged.home + QStringLiteral("/QxEncDec281/") +
        QString::fromLatin1(quillory::kEncDecProgram.data(), qsizetype(quillory::kEncDecProgram.size()));
    QFile::remove(encdec);
    QVERIFY(QFile::copy(kSlowTool, encdec));
    QFile::setPermissions(encdec, QFile::permissions(encdec) | QFileDevice::ExeOwner);
}

QStringList WorkFiles(const StagedWindow& staged)
{
    quillory::WaitForWorkFileRemoval();
    return QDir(staged.home + QStringLiteral("/temp")).entryList(QDir::Files);
}

}  // namespace

class BusyWindowTest : public ToolFolderTest {
    Q_OBJECT
private slots:
    void longStepLeavesTheWindowAnsweringAndCancelRestoresAll_data();
    void longStepLeavesTheWindowAnsweringAndCancelRestoresAll();
    void closingDuringAStepCancelsItFirst();
    void failedToolIsReportedWithItsOwnLines();
    void titleAndStatusTellTheState();
};

void BusyWindowTest::longStepLeavesTheWindowAnsweringAndCancelRestoresAll_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Esc") << true;
}

void BusyWindowTest::longStepLeavesTheWindowAnsweringAndCancelRestoresAll()
{
    QFETCH(bool, escape);
    StagedWindow staged;
    TForm1* window = staged.showWithSample("skills.dat");
    QVERIFY(window);
    const std::string table = window->EditorText();
    QVERIFY(table.rfind("id\tname", 0) == 0);
    const QString title = window->windowTitle();
    const QStringList workBefore = WorkFiles(staged);
    const quillory::LineList logsBefore[] = {window->RzMemo2->lines(), window->RzMemo3->lines(),
                                             window->RzMemo4->lines(), window->RzMemo5->lines()};
    InstallSlowEncDec(staged);

    // Looked at from inside the step's local event loop, as a user would see it.
    QString status, grown;
    bool cancelShown = false, openDisabled = true, editingDisabled = false, busyCursor = false;
    int ticks = 0;
    QTimer watch;
    connect(&watch, &QTimer::timeout, window, [&] {
        StepProgress* progress = window->stepProgress();
        if (!progress->running())
            return;
        ++ticks;
        if (status.isEmpty())
            status = progress->statusText();
        if (progress->statusText().contains(QStringLiteral("bytes written"))) {
            grown = progress->statusText();
            cancelShown = progress->cancelButton()->isVisible() && progress->cancelButton()->isEnabled();
            openDisabled = !staged.fixture->action("OpenFile1")->isEnabled() &&
                           !staged.fixture->action("RzGroup1Items1")->isEnabled() &&
                           !staged.fixture->action("SaveTXTfile2")->isEnabled();
            editingDisabled =
                !staged.fixture->action("Past2")->isEnabled() && !staged.fixture->action("RzGroup2Items0")->isEnabled();
            busyCursor = window->RzMemo1->viewport()->cursor().shape() == Qt::BusyCursor;
            // Typed into the editor meanwhile: it must not reach the text.
            QTest::keyClicks(window->RzMemo1->viewport(), QStringLiteral("typed"));
            if (escape)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Escape);
            else
                QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
        }
    });
    watch.start(20);
    staged.open(staged.game("weapons.dat"));
    watch.stop();

    QCOMPARE(status, QStringLiteral("Decrypting weapons.dat..."));
    QVERIFY2(grown.startsWith(QStringLiteral("Decrypting weapons.dat... ")), qPrintable(grown));
    QVERIFY(ticks > 1);  // the window went on answering while the tool ran
    QVERIFY(cancelShown);
    QVERIFY(openDisabled);
    QVERIFY(editingDisabled);
    QVERIFY(busyCursor);

    // Cancelled: the tool is gone, and everything is as before the command.
    QCOMPARE(window->EditorText(), table);
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(WorkFiles(staged), workBefore);
    QCOMPARE(window->session().CurrentFileName, std::string("skills.dat"));
    // The logs still tell of the open before.
    QCOMPARE(window->RzMemo2->lines(), logsBefore[0]);
    QCOMPARE(window->RzMemo3->lines(), logsBefore[1]);
    QCOMPARE(window->RzMemo4->lines(), logsBefore[2]);
    QCOMPARE(window->RzMemo5->lines(), logsBefore[3]);
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Cancelled."));
    QVERIFY(staged.fixture->action("OpenFile1")->isEnabled());
    QVERIFY(staged.fixture->action("Past2")->isEnabled());
    QVERIFY(window->RzMemo1->viewport()->cursor().shape() != Qt::BusyCursor);
    QVERIFY(!window->stepProgress()->cancelButton()->isVisible());
}

void BusyWindowTest::closingDuringAStepCancelsItFirst()
{
    StagedWindow staged;
    staged.usePaths();
    TForm1* window = staged.window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    InstallSlowEncDec(staged);
    bool closedAtOnce = true;
    QTimer::singleShot(200, window, [&] { closedAtOnce = window->close(); });
    staged.open(staged.game("weapons.dat"));
    QVERIFY(!closedAtOnce);
    QTRY_VERIFY(!window->isVisible());
    QVERIFY(WorkFiles(staged).isEmpty());
}

void BusyWindowTest::failedToolIsReportedWithItsOwnLines()
{
    StagedWindow staged;
    staged.usePaths();
    TForm1* window = staged.window();
    staged.open(staged.game("skills.dat"));
    const std::string table = window->EditorText();
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("RzPageControl1"));
    tabs->setCurrentIndex(0);

    // A header version qxencdec does not know: it says so on its standard
    // error, ends with status 2 and writes nothing.
    const QString target = staged.game("saved.dat");
    staged.prompts().asked.clear();
    staged.prompts().saveAnswers << target;
    staged.prompts().headerAnswers << QStringLiteral("999");
    staged.fixture->action("SaveFile1")->trigger();

    QCOMPARE(staged.prompts().asked.size(), 3);  // the save dialog, the Header dialog, the box
    const QString box = staged.prompts().asked[2];
    QVERIFY2(box.startsWith(QStringLiteral("message qxencdec: encrypting skills.dat failed (exit status 2).\n\n"
                                           "Unknown header version '999'.\n")),
             qPrintable(box));
    QCOMPARE(tabs->currentWidget(), static_cast<QWidget*>(window->RzMemo4));  // where qxencdec said it
    QCOMPARE(window->EditorText(), table);
    QVERIFY(!QFile::exists(target));
    const quillory::LineList log = window->RzMemo5->lines();
    QCOMPARE(
        std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("Error: ", 0) == 0; }),
        1);
    QVERIFY(std::find(log.begin(), log.end(), "Save new-skills.dat to " + target.toStdString() + "...") == log.end());
}

void BusyWindowTest::titleAndStatusTellTheState()
{
    StagedWindow staged;
    staged.usePaths();
    TForm1* window = staged.window();
    QCOMPARE(window->windowTitle(), QStringLiteral("Qx Quillory {Enchanced}"));
    staged.open(staged.game("weapons.dat"));
    QCOMPARE(window->windowTitle(), QStringLiteral("weapons.dat [C6] - Qx Quillory {Enchanced}"));

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->editor()->showText();  // typed as a user does, in the Text view
    window->RzMemo1->setFocus();
    QTest::keyClicks(window->RzMemo1, QStringLiteral("9"));
    QCOMPARE(window->windowTitle(), QStringLiteral("weapons.dat [C6] * - Qx Quillory {Enchanced}"));
    QTest::keyClick(window->RzMemo1, Qt::Key_Backspace);

    const QString target = staged.game("saved.dat");
    staged.prompts().saveAnswers << target;
    staged.prompts().headerAnswers << QStringLiteral("414");
    staged.fixture->action("SaveFile1")->trigger();
    QVERIFY(QFile::exists(target));
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Saved saved.dat (%1 bytes)").arg(QFileInfo(target).size()));
    QCOMPARE(window->windowTitle(), QStringLiteral("weapons.dat [C6] - Qx Quillory {Enchanced}"));

    staged.open(staged.game("system.ini"));
    QCOMPARE(window->windowTitle(), QStringLiteral("system.ini - Qx Quillory {Enchanced}"));
}

QTEST_MAIN(BusyWindowTest)
#include "busy_window_test.moc"
