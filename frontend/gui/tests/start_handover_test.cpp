// The ways a file reaches the window besides its Open dialog, each opening it
// as "Open && decrypt file" does: `quillory FILE` (the command line, and the
// program started with a file), a later start handing its file to the running
// window (which comes to the front), and a file dropped on the window. All
// with the real tools, in a copy of the staged program directory.
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QStatusBar>
#include <QTest>
#include <QUrl>

#include <filesystem>

#include "command_line.h"
#include "gui_test_support.h"
#include "panes.h"
#include "single_instance.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRunTimeoutMs = 20000;

// A copy of the staged tree (program, tools, samples) with a space in its
// name, and a window of the test's own on it that plays the running instance.
struct StagedHome {
    QTemporaryDir scratch;
    QString home;
    QString program;
    WindowFixture fixture;
    std::unique_ptr<TForm1> window;

    StagedHome()
    {
        home = scratch.filePath("Quillory home");
        fs::copy(fs::path(QUILLORY_STAGING_DIR), fs::path(home.toStdString()), fs::copy_options::recursive);
        program = home + u'/' + QFileInfo(QStringLiteral(QUILLORY_PROGRAM)).fileName();
        const SingleInstance::Names names = SingleInstance::DefaultNames(home);
        TForm1::Environment environment;
        environment.paths = quillory::MakePaths(QDir::toNativeSeparators(home).toStdString());
        environment.placementFile = fixture.dir.filePath("quillory.ini");
        environment.lockFile = names.lockFile;
        environment.serverName = names.serverName;
        environment.prompts = &fixture.prompts;
        window = std::make_unique<TForm1>(environment);
        window->startUp();
    }
    ~StagedHome() { window.reset(); }

    QString sample(const char* name) const { return home + QStringLiteral("/samples/") + QString::fromLatin1(name); }
    bool holdsSkillsTable() const { return window->EditorText().rfind("id\tname\tlevel", 0) == 0; }
    bool askedToOpen() const { return fixture.prompts.asked.join('\n').contains("open "); }

    void start(QProcess& process, const QStringList& arguments, const QString& folder) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder);
        process.start(program, arguments);
    }
};

QMimeData* Files(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

// Drags `data` onto `target` and drops it there; true when the drop was taken.
bool Drop(QWidget* target, const QMimeData* data)
{
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

}  // namespace

class StartHandoverTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandLine_data();
    void commandLine();
    void givenFileOpensThroughTheOpenCommand();
    void givenFileWaitsForNoRunningCommand();
    void droppedFileOpens_data();
    void droppedFileOpens();
    void otherDropsAreNotTaken();
    void laterStartHandsItsFileToTheRunningWindow();
    void programStartedWithAFileOpensIt();

private:
    QTemporaryDir runtime_;
    QString savedCwd_;
};

void StartHandoverTest::initTestCase()
{
    // As in the single-instance test: Qt warns without a runtime folder.
    QVERIFY(QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
}

void StartHandoverTest::init()
{
    savedCwd_ = QDir::currentPath();
}

void StartHandoverTest::cleanup()
{
    QDir::setCurrent(savedCwd_);  // the workflows move into the tool folders
}

void StartHandoverTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");  // relative to the current folder; "<error>" or "<help>"
    QTest::newRow("no file") << QStringList{"quillory"} << QString();
    QTest::newRow("relative file") << QStringList{"quillory", "skills.dat"} << "skills.dat";
    QTest::newRow("absolute file") << QStringList{"quillory", QDir::rootPath() + "games/a b.dat"}
                                   << QDir::rootPath() + "games/a b.dat";
    QTest::newRow("name after --") << QStringList{"quillory", "--", "-odd.dat"} << "-odd.dat";
    QTest::newRow("two files") << QStringList{"quillory", "a.dat", "b.dat"} << "<error>";
    QTest::newRow("unknown option") << QStringList{"quillory", "--frobnicate"} << "<error>";
    QTest::newRow("help") << QStringList{"quillory", "--help"} << "<help>";
    QTest::newRow("help with Qt's options") << QStringList{"quillory", "--help-all"} << "<help>";
}

void StartHandoverTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QString error;
    const std::optional<CommandLine> line = ParseCommandLine(arguments, &error);
    if (file == "<error>") {
        QVERIFY(!line);
        QVERIFY(!error.isEmpty());
        return;
    }
    QVERIFY2(line, qPrintable(error));
    QCOMPARE(line->help, file == "<help>");
    if (file.isEmpty() || line->help)
        QCOMPARE(line->file, QString());
    else
        QCOMPARE(line->file, QDir::cleanPath(QDir::current().absoluteFilePath(file)));
}

void StartHandoverTest::givenFileOpensThroughTheOpenCommand()
{
    StagedHome staged;
    QVERIFY(staged.window->openGivenFile(staged.sample("skills.dat")));
    QVERIFY2(staged.holdsSkillsTable(), staged.window->EditorText().c_str());
    QVERIFY(!staged.askedToOpen());

    // The answer was for that one command: the menu entry asks the user again.
    staged.fixture.action("OpenFile1")->trigger();
    QVERIFY(staged.askedToOpen());
}

void StartHandoverTest::givenFileWaitsForNoRunningCommand()
{
    StagedHome staged;
    staged.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(staged.window.get()));

    // A command that asks in a dialog is still running.
    QDialog dialog(staged.window.get());
    bool opened = true;
    QTimer::singleShot(0, &dialog, [&] {
        opened = staged.window->openGivenFile(staged.sample("skills.dat"));
        dialog.reject();
    });
    dialog.exec();
    QVERIFY(!opened);

    // The command is disabled while another one runs.
    auto* open = staged.window->findChild<QAction*>("OpenFile1");
    open->setEnabled(false);
    QVERIFY(!staged.window->openGivenFile(staged.sample("skills.dat")));
    open->setEnabled(true);

    QCOMPARE(staged.window->EditorText(), std::string());
    QVERIFY(!staged.askedToOpen());
    QCOMPARE(staged.window->statusBar()->currentMessage(),
             QStringLiteral("skills.dat was not opened: finish the running command first."));
}

void StartHandoverTest::droppedFileOpens_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("on the editor") << "RzMemo1";
    QTest::newRow("on a log pane") << "RzMemo5";
    QTest::newRow("on the window") << "Form1";
}

void StartHandoverTest::droppedFileOpens()
{
    QFETCH(QString, target);
    StagedHome staged;
    staged.window->show();
    QWidget* widget = staged.window.get();
    if (target != "Form1")
        widget = staged.window->findChild<QPlainTextEdit*>(target)->viewport();
    const std::unique_ptr<QMimeData> data(Files({staged.sample("skills.dat")}));
    QVERIFY(Drop(widget, data.get()));
    QVERIFY2(staged.holdsSkillsTable(), staged.window->EditorText().c_str());
    QVERIFY(!staged.askedToOpen());
}

void StartHandoverTest::otherDropsAreNotTaken()
{
    StagedHome staged;
    staged.window->show();
    QWidget* editor = staged.window->RzMemo1->viewport();
    const std::unique_ptr<QMimeData> two(Files({staged.sample("skills.dat"), staged.sample("weapons.dat")}));
    const std::unique_ptr<QMimeData> folder(Files({staged.home + "/samples"}));
    QVERIFY(!Drop(staged.window.get(), two.get()));
    QVERIFY(!Drop(staged.window.get(), folder.get()));

    // Text dragged into the editor is the editor's, as before.
    QMimeData text;
    text.setText("dragged");
    QVERIFY(Drop(editor, &text));
    QCOMPARE(staged.window->EditorText(), std::string("dragged"));
    QVERIFY(staged.window->RzMemo5->lines().empty());  // no command ran
}

void StartHandoverTest::laterStartHandsItsFileToTheRunningWindow()
{
    StagedHome staged;
    QVERIFY(staged.window->isFirstInstance());
    staged.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(staged.window.get()));
    staged.window->showMinimized();
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());

    // Started from the samples' folder with a name relative to it.
    QProcess later;
    staged.start(later, {"skills.dat"}, staged.home + "/samples");
    QVERIFY(later.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(later.state() == QProcess::NotRunning, kRunTimeoutMs);
    QCOMPARE(later.exitStatus(), QProcess::NormalExit);
    QCOMPARE(later.exitCode(), 0);
    QCOMPARE(later.readAllStandardError(), QByteArray());

    QTRY_VERIFY_WITH_TIMEOUT(staged.holdsSkillsTable(), kRunTimeoutMs);
    QVERIFY(!staged.askedToOpen());
    QVERIFY(!staged.window->isMinimized());
    QTRY_VERIFY(staged.window->isActiveWindow());
}

void StartHandoverTest::programStartedWithAFileOpensIt()
{
    StagedHome staged;
    staged.window.reset();  // the program is the first instance here
    QProcess first;
    staged.start(first, {"samples/skills.dat"}, staged.home);
    QVERIFY(first.waitForStarted());
    // The open ran to its end: qxdisasm exported the definition that a save
    // uses, and the copy, the decrypted file and the table are gone again.
    const QDir work(staged.home + "/temp");
    QTRY_COMPARE_WITH_TIMEOUT(work.entryList(QDir::Files), QStringList{"new-skills.ddf"}, kRunTimeoutMs);
    QCOMPARE(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

QTEST_MAIN(StartHandoverTest)
#include "start_handover_test.moc"
