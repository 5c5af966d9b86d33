// Open and save through the window's own entries with the real tools: a copy
// of the staged program directory (with a space in its name), the qxencdec
// stand-in and both converters. What is checked here is the window's part:
// the panes that the workflows fill, the editor's text going back out, the
// Chronicle choice reaching the definition lookup, and the dialogs asked.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTest>

#include "gui_test_support.h"
#include "panes.h"
#include "paths.h"
#include "staged_window.h"
#include "table_editor.h"

namespace {

const std::string kRule = "------------------------------";

}  // namespace

class WindowWorkflowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openFillsThePanesAndSaveWritesTheSameFile();
    void editsTypedIntoTheEditorReachTheSavedFile();
    void chronicleChoosesTheDefinitionDirectory();
    void textFilesAndPlainFiles();
    void saveDialogsProposeTheOpenedFile_data();
    void saveDialogsProposeTheOpenedFile();

private:
    QString savedCwd_;
};

void WindowWorkflowTest::init()
{
    savedCwd_ = QDir::currentPath();
}

void WindowWorkflowTest::cleanup()
{
    QDir::setCurrent(savedCwd_);  // the workflows move into the tool folders
}

void WindowWorkflowTest::openFillsThePanesAndSaveWritesTheSameFile()
{
    StagedWindow staged;
    staged.usePaths();
    TForm1* window = staged.window();

    staged.open(staged.game("skills.dat"));

    QVERIFY2(window->EditorText().rfind("id\tname\tlevel", 0) == 0, window->EditorText().c_str());
    QVERIFY(!window->RzMemo2->lines().empty());
    QVERIFY(window->RzMemo2->lines().front().rfind("Decoded '", 0) == 0);
    QVERIFY(!window->RzMemo3->lines().empty());
    QCOMPARE(window->RzMemo4->lines(), quillory::LineList{});
    const quillory::LineList log = window->RzMemo5->lines();
    // The first run finds no work folder and makes it.
    QVERIFY(log.size() > 4);
    QCOMPARE(log[0], std::string("Temp directory not fount! Create temp directory..."));
    QCOMPARE(log[1], std::string("Temp directory created!"));
    QCOMPARE(log[2], kRule);
    QCOMPARE(log.back(), kRule);
    QVERIFY(std::find(log.begin(), log.end(), "Selected Chronicle: Duskmere") != log.end());
    QCOMPARE(staged.prompts().asked.size(), 1);

    // Saved unchanged from the command bar with header 412: the same table.
    const QString target = staged.game("saved.dat");
    staged.prompts().saveAnswers << target;
    staged.prompts().headerAnswers << "412";
    staged.fixture->action("RzGroup1Items1")->trigger();

    QCOMPARE(staged.prompts().asked.last(), QStringLiteral("header 414"));
    const auto [plain, version] = Decode(target);
    QCOMPARE(version, std::string("412"));
    QCOMPARE(plain, Decode(staged.game("skills.dat")).first);
    QCOMPARE(window->EditorText(), std::string());
    QVERIFY(!staged.prompts().asked.join('\n').contains("error"));
}

void WindowWorkflowTest::editsTypedIntoTheEditorReachTheSavedFile()
{
    StagedWindow staged;
    TForm1* window = staged.showWithSample("skills.dat");
    QVERIFY(window);
    const std::string before = window->EditorText();
    QVERIFY(before.find("Firebolt") != std::string::npos);

    // Rename a skill by typing in the Text view, as a user does.
    TypeOver(window, QStringLiteral("Firebolt"), QStringLiteral("Fire\xa0Lance"));

    // Same name in another folder: the definition follows the file's name.
    QVERIFY(QDir(staged.games).mkdir("edited"));
    const QString target = staged.game("edited/skills.dat");
    staged.prompts().saveAnswers << target;
    staged.prompts().headerAnswers << "414";
    staged.fixture->action("SaveFile1")->trigger();
    QVERIFY(QFile::exists(target));

    // Opened again, the table holds the edit (the no-break space included) and nothing else changed.
    staged.open(target);
    std::string expected = before;
    expected.replace(expected.find("Firebolt"), 8, "Fire\xa0Lance");
    QCOMPARE(QString::fromLatin1(window->EditorText()), QString::fromLatin1(expected));
}

void WindowWorkflowTest::chronicleChoosesTheDefinitionDirectory()
{
    StagedWindow staged;
    staged.usePaths();
    TForm1* window = staged.window();
    // Only C6 knows the skills table here.
    QVERIFY(QFile::remove(staged.home + "/Qx Asm & Dis-Asm 0981/C5/skills.ddf"));

    staged.fixture->action("C51")->trigger();
    staged.open(staged.game("skills.dat"), "RzGroup1Items0");

    // Nothing was loaded: the shared values still describe the (empty) editor.
    QCOMPARE(window->session().ChronicleDir, std::string());
    QCOMPARE(window->EditorText(), std::string());
    QCOMPARE(staged.prompts().asked.size(), 2);
    QVERIFY2(staged.prompts().asked[1].startsWith("message skills.ddf not found!\nPlease check File.\n"),
             qPrintable(staged.prompts().asked[1]));
    const quillory::LineList failed = window->RzMemo5->lines();
    QVERIFY(std::find(failed.begin(), failed.end(), "Selected Chronicle: Cinderveil") != failed.end());

    staged.fixture->action("C61")->trigger();
    staged.open(staged.game("skills.dat"));

    QCOMPARE(window->session().ChronicleDir, "C6" + std::string(quillory::kSeparator));
    QVERIFY(window->EditorText().rfind("id\tname", 0) == 0);
    const quillory::LineList opened = window->RzMemo5->lines();
    QVERIFY(std::find(opened.begin(), opened.end(), "Selected Chronicle: Duskmere") != opened.end());
}

void WindowWorkflowTest::textFilesAndPlainFiles()
{
    StagedWindow staged;
    staged.usePaths();
    TForm1* window = staged.window();
    const std::string original = ReadBytes(QStringLiteral(QUILLORY_SOURCE_DIR "/samples/system.ini"));

    // An encrypted text file opens without the converters.
    staged.open(staged.game("system.ini"));
    QVERIFY(window->EditorText().find("[General]") != std::string::npos);

    // "Save TXT file" from the editor's menu writes the text with CR LF.
    const QString copy = staged.game("copy.txt");
    staged.prompts().saveAnswers << copy;
    staged.fixture->action("SaveTXTfile2")->trigger();
    std::string crlf;
    for (char c : original) {
        if (c == '\n')
            crlf += "\r\n";
        else if (c != '\r')
            crlf += c;
    }
    QCOMPARE(QByteArray::fromStdString(ReadBytes(copy)), QByteArray::fromStdString(crlf));

    // A text file that is not encrypted asks first, then loads as it is.
    staged.prompts().warningAnswers.push_back(true);
    staged.open(staged.game("plain.ini"));
    QVERIFY(staged.prompts().asked.contains("warning"));
    QVERIFY(window->session().PlainLoaded);
    QVERIFY(window->EditorText().find("[General]") != std::string::npos);
}

void WindowWorkflowTest::saveDialogsProposeTheOpenedFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("DAT, Save && encrypt") << "weapons.dat"
                                          << "SaveFile1"
                                          << "weapons.dat"
                                          << "dat";
    QTest::newRow("DAT, Save TXT") << "weapons.dat"
                                   << "SaveTXTfile1"
                                   << "weapons.txt"
                                   << "txt";
    QTest::newRow("INI, Save && encrypt") << "system.ini"
                                          << "SaveFile1"
                                          << "system.ini"
                                          << "ini";
}

// The file comes from the command line (no Open dialog ran), and a log was
// saved into another folder since: the save dialogs still open where the
// opened file lies, proposing its name with its own extension.
void WindowWorkflowTest::saveDialogsProposeTheOpenedFile()
{
    QFETCH(QString, file);
    QFETCH(QString, entry);
    QFETCH(QString, name);
    QFETCH(QString, suffix);
    StagedWindow staged;
    staged.usePaths(true);
    TForm1* window = staged.window();
    QVERIFY(QDir(staged.games).mkdir("T") && QDir(staged.games).mkdir("O"));
    const QString opened = staged.game("T/") + file;
    QVERIFY(QFile::copy(staged.game(file.toLatin1().constData()), opened));
    QVERIFY(window->openGivenFile(opened));
    QVERIFY(!window->EditorText().empty());

    const QString log = staged.game("O/qxencdec_log.txt");
    DialogAnswer<QFileDialog> saveLog([&](QFileDialog* dialog) {
        dialog->setDirectory(staged.game("O"));
        dialog->selectFile(log);
        static_cast<QDialog*>(dialog)->accept();  // as the Save button does
    });
    staged.fixture->action("RzGroup3Items0")->trigger();
    QVERIFY(saveLog.answered());
    QVERIFY(QFile::exists(log));

    QString directory, proposed, defaultSuffix;
    DialogAnswer<QFileDialog> look([&](QFileDialog* dialog) {
        directory = dialog->directory().absolutePath();
        proposed = dialog->selectedFiles().value(0);
        defaultSuffix = dialog->defaultSuffix();
        dialog->reject();
    });
    staged.fixture->action(entry.toLatin1().constData())->trigger();
    QVERIFY(look.answered());
    QCOMPARE(directory, QFileInfo(opened).absolutePath());
    QCOMPARE(QFileInfo(proposed).fileName(), name);
    QCOMPARE(QFileInfo(proposed).absolutePath(), QFileInfo(opened).absolutePath());
    QCOMPARE(defaultSuffix, suffix);
}

QTEST_MAIN(WindowWorkflowTest)
#include "window_workflow_test.moc"
