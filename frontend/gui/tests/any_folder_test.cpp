// The whole round trip through the window (open, edit, "Save && encrypt"
// onto the game file, open again) with the real tools, in folders that
// players really have: a program folder named with Cyrillic and CJK letters,
// a game file deeper than 260 characters, and one whose own name holds such
// letters. (A program folder that deep is not among them: Wine starts no
// program from a path past 260 characters.)
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextCursor>

#include <filesystem>
#include <string>

#include "gui_test_support.h"
#include "panes.h"
#include "staged_window.h"
#include "table_editor.h"
#include "tool_folder_test.h"

namespace {

namespace fs = std::filesystem;

fs::path FsPath(const QString& path)
{
    return StagedWindow::FsPath(path);
}

}  // namespace

class AnyFolderTest : public ToolFolderTest {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
};

void AnyFolderTest::roundTrip_data()
{
    QString deep = QStringLiteral("deep");
    while (deep.size() < 270)
        deep += QStringLiteral("/a folder with a long name");
    QTest::addColumn<QString>("folder");      // the program folder P, below a scratch folder
    QTest::addColumn<QString>("gameFolder");  // the game file's folder, below P
    QTest::addColumn<QString>("game");        // the game file's name
    const QString cjk = QStringLiteral("Игры ゲーム/Quillory");
    QTest::newRow("Cyrillic and CJK") << cjk << QStringLiteral("games") << QStringLiteral("skills.dat");
    QTest::newRow("beyond 260 characters") << QStringLiteral("Quillory") << deep << QStringLiteral("skills.dat");
    QTest::newRow("file name too") << cjk << QStringLiteral("ゲーム") << QStringLiteral("умения スキル.dat");
}

void AnyFolderTest::roundTrip()
{
    QFETCH(QString, folder);
    QFETCH(QString, gameFolder);
    QFETCH(QString, game);
    StagedWindow staged(folder);
    // The definition goes by the game file's name.
    const QString stem = game.left(game.indexOf(u'.'));
    const fs::path c6 = FsPath(staged.home) / "Qx Asm & Dis-Asm 0981" / "C6";
    if (stem != QStringLiteral("skills"))
        fs::copy_file(c6 / "skills.ddf", c6 / FsPath(stem + QStringLiteral(".ddf")));
    const QString path = staged.home + u'/' + gameFolder + u'/' + game;
    fs::create_directories(FsPath(staged.home + u'/' + gameFolder));
    fs::copy_file(FsPath(staged.game("skills.dat")), FsPath(path));
    const std::string original = Decode(path).first;

    staged.usePaths();
    WindowFixture& fixture = *staged.fixture;
    TForm1* window = staged.window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    fixture.prompts.openAnswers << QDir::toNativeSeparators(path);
    fixture.action("OpenFile1")->trigger();
    const std::string before = window->EditorText();
    QVERIFY2(before.find("Firebolt") != std::string::npos, qPrintable(fixture.prompts.asked.join(u'\n')));

    TypeOver(window, QStringLiteral("Firebolt"), QStringLiteral("Fire Lance"));

    fixture.prompts.saveAnswers << QDir::toNativeSeparators(path);
    fixture.prompts.headerAnswers << "414";
    fixture.action("SaveFile1")->trigger();
    QVERIFY2(!fixture.prompts.asked.join(u'\n').contains(QStringLiteral("error")),
             qPrintable(fixture.prompts.asked.join(u'\n')));
    QVERIFY(Decode(path).first != original);

    fixture.prompts.openAnswers << QDir::toNativeSeparators(path);
    fixture.action("OpenFile1")->trigger();
    std::string expected = before;
    expected.replace(expected.find("Firebolt"), 8, "Fire Lance");
    QCOMPARE(QString::fromLatin1(window->EditorText()), QString::fromLatin1(expected));
    // The program log names the folder readably.
    const quillory::LineList log = window->RzMemo5->lines();
    QVERIFY(!log.empty());
    bool named = false;
    for (const std::string& line : log)
        named = named || FromSystem(line).contains(QDir::toNativeSeparators(path));
    QVERIFY2(named, qPrintable(FromSystem(log.back())));
}

QTEST_MAIN(AnyFolderTest)
#include "any_folder_test.moc"
