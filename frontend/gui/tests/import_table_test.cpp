// "Import table..." through the window with the real tools: enabled only
// while a DAT table is open; a table saved by another program is converted
// after asking and replaces the text as one step that Undo takes back; a
// refused file leaves the editor as it was.
#include <QDir>
#include <QFile>
#include <QTest>

#include "staged_window.h"
#include "table_editor.h"
#include "text_lines.h"
#include "tool_folder_test.h"

namespace {

// Ends each line with `end`, the last one too: {"a", "b"} with "\n" gives "a\nb\n", and an empty
// list gives "". A caller comparing with editor text has to take the final "\n" off.
std::string Joined(const quillory::LineList& lines, const std::string& end)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + end;
    return text;
}

// `line` with its cell `column` replaced.
std::string WithCellText(const std::string& line, int column, const std::string& text)
{
    // Columns count from 0, and `line` must hold at least `column` tabs, since a failed find plus
    // 1 wraps to 0, the first cell. For "1\tsword\t5" and column 1, start becomes 2 and end 7, so
    // "sword" is swapped and "\t5" is kept.
    std::size_t start = 0;
    for (int k = 0; k < column; ++k)
        start = line.find('\t', start) + 1;
    // The last cell has no tab after it; cutting npos down to the line's size keeps the second
    // substr from throwing and makes it return "".
    const std::size_t end = std::min(line.find('\t', start), line.size());
    return line.substr(0, start) + text + line.substr(end);
}

// Writes the bytes as given: without the Text flag no line end is translated, so the CR LF under
// test reaches the file. The file closes on return, before any import reads it. A failed QVERIFY
// marks the test failed but returns only from this helper, not from its caller.
void WriteFile(const QString& path, const std::string& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qint64(bytes.size()));
}

}  // namespace

class ImportTableTest : public ToolFolderTest {
    Q_OBJECT
private slots:
    void enabledWhileADatTableIsOpen();
    void convertedAfterAskingAsOneUndoStep();
    void refusedFileLeavesTheEditor_data();
    void refusedFileLeavesTheEditor();
};

void ImportTableTest::enabledWhileADatTableIsOpen()
{
    StagedWindow staged;
    staged.usePaths();
    QAction* import = staged.fixture->action("ImportTable1");
    QVERIFY(import);
    // Checked before anything is opened, so that the entry is known to start disabled and the DAT
    // file to be what enables it.
    QVERIFY(!import->isEnabled());
    staged.open(staged.game("skills.dat"));
    QVERIFY(import->isEnabled());
    // Opened while the entry is enabled, so this shows it being switched off again, not just left
    // off.
    staged.open(staged.game("system.ini"));
    QVERIFY(!import->isEnabled());
}

void ImportTableTest::convertedAfterAskingAsOneUndoStep()
{
    StagedWindow staged;
    staged.usePaths();
    TForm1* window = staged.window();
    staged.open(staged.game("skills.dat"));
    // The baseline for both halves: a declined import must leave exactly this text, and one undo
    // must bring it back.
    const std::string opened = window->EditorText();
    quillory::LineList lines = quillory::SplitLines(opened);
    QVERIFY(lines.size() > 3);

    // As a spreadsheet saves it: UTF-8 with a mark, CR LF, a cell in quotes.
    quillory::LineList latin1 = lines;
    // `latin1` is the text expected in the editor and `utf8` the same two edits as the file holds
    // them. The literal is split after \xE9 because a hex escape takes in every hex digit that
    // follows, and the next letter, e, is one.
    latin1[1] = WithCellText(lines[1], 1,
                             "\xC9p\xE9"
                             "e");
    latin1[2] = WithCellText(lines[2], 1, "The \"Best\"");
    quillory::LineList utf8 = lines;
    utf8[1] = WithCellText(lines[1], 1,
                           "\xC3\x89p\xC3\xA9"
                           "e");
    utf8[2] = WithCellText(lines[2], 1, "\"The \"\"Best\"\"\"");
    const QString file = staged.game("skills-edited.txt");
    WriteFile(file, "\xEF\xBB\xBF" + Joined(utf8, "\r\n"));

    // Asked and declined: nothing changes.
    staged.prompts().asked.clear();
    // Just the file is queued; the empty convertAnswers queue answers the conversion question with
    // a refusal.
    staged.prompts().importAnswers << file;
    staged.fixture->action("ImportTable1")->trigger();
    // The file prompt comes first, then the conversion question at index 1.
    QCOMPARE(staged.prompts().asked.size(), 2);
    QCOMPARE(
        staged.prompts().asked[1],
        QStringLiteral("convert skills-edited.txt is not in the table's own form:\n"
                       "- UTF-8 text with a byte order mark\n"
                       "- CR LF line ends\n"
                       "- 1 cell in a spreadsheet's quotes, which are taken off (the first at line 3, column 2)\n\n"
                       "Convert it into the table's Latin-1 text and import it?"));
    QCOMPARE(window->EditorText(), opened);
    QVERIFY(!window->EditorModified());

    // The first run took the queued path, so it is queued again, this time with a yes to
    // converting.
    staged.prompts().importAnswers << file;
    staged.prompts().convertAnswers.push_back(true);
    staged.fixture->action("ImportTable1")->trigger();
    // Joined ends the last line too, which the editor's text does not, hence the one character
    // chopped. Latin-1 maps each byte to one character, so comparing as QString hides no
    // difference.
    QCOMPARE(QString::fromLatin1(window->EditorText()), QString::fromLatin1(Joined(latin1, "\n")).chopped(1));
    QVERIFY(window->EditorModified());
    // A single undo has to revert both edited cells and clear the modified state; an import made
    // of several steps would fail here.
    window->editor()->undo();
    QCOMPARE(window->EditorText(), opened);
    QVERIFY(!window->EditorModified());
}

void ImportTableTest::refusedFileLeavesTheEditor_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal");
    // Differs from the table in the second header cell, so the refusal names column 2.
    QTest::newRow("another header") << QByteArray("id\tnom\n1\tx\n")
                                    << "The header line does not match the open table's: column 2 is 'name' in the "
                                       "table and 'nom' in the file. Nothing was imported.";
    // The bytes E2 82 AC decode to U+20AC, above Latin-1's last character U+00FF. The header has
    // only the first two columns, yet the message expected is the one about the character.
    QTest::newRow("beyond Latin-1") << QByteArray("id\tname\n1\t\xE2\x82\xAC\n")
                                    << "Line 2, column 2 (name): the character U+20AC does not fit Latin-1. Nothing "
                                       "was imported.";
}

void ImportTableTest::refusedFileLeavesTheEditor()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    StagedWindow staged;
    staged.usePaths();
    TForm1* window = staged.window();
    staged.open(staged.game("skills.dat"));
    const std::string opened = window->EditorText();
    // rfind from position 0 can match only at the start, so this is a prefix test. The tab after
    // "name" makes sure that the second cell is the whole word, as the expected messages quote it.
    QVERIFY(opened.rfind("id\tname\t", 0) == 0);  // the header the cases compare with
    const QString file = staged.game("other.txt");
    WriteFile(file, bytes.toStdString());
    staged.prompts().asked.clear();
    staged.prompts().importAnswers << file;
    staged.fixture->action("ImportTable1")->trigger();
    // The file prompt and the refusal, with no conversion question between them: a file that
    // cannot be imported is turned down without asking.
    QCOMPARE(staged.prompts().asked.size(), 2);
    QCOMPARE(staged.prompts().asked[1], QStringLiteral("message other.txt:\n") + refusal);
    QCOMPARE(window->EditorText(), opened);
    QVERIFY(!window->EditorModified());
}

QTEST_MAIN(ImportTableTest)
#include "import_table_test.moc"
