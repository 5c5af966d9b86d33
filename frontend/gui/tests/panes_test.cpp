// The panes as the workflows use them: every byte 1-255 but the line breaks
// comes back from the editor and the logs exactly (no-break spaces included),
// an empty pane has no lines, and the program log grows line by line.
#include <QTest>

#include "gui_test_support.h"
#include "panes.h"
#include "text_lines.h"

namespace {

// One line of every byte value from 1 to 255 except LF and CR.
std::string AllBytes()
{
    std::string line;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != '\n' && byte != '\r')
            line.push_back(char(byte));
    }
    return line;
}

}  // namespace

class PanesTest : public QObject {
    Q_OBJECT
private slots:
    void editorReturnsItsBytes_data();
    void editorReturnsItsBytes();
    void editorKeepsALastEmptyLine_data();
    void editorKeepsALastEmptyLine();
    void logPanesKeepTheirLines_data();
    void logPanesKeepTheirLines();
    void programLogAppendsLines();
    void clearingEmptiesOnlyThatPane();
};

void PanesTest::editorReturnsItsBytes_data()
{
    QTest::addColumn<std::vector<std::string>>("lines");
    QTest::addColumn<std::string>("text");
    QTest::newRow("empty") << std::vector<std::string>{} << std::string();
    QTest::newRow("rows") << std::vector<std::string>{"id\tname", "1\tsword"} << std::string("id\tname\n1\tsword");
    QTest::newRow("empty line kept") << std::vector<std::string>{"a", "", "b"} << std::string("a\n\nb");
    QTest::newRow("no-break space") << std::vector<std::string>{"a\xa0"
                                                                "b"}
                                    << std::string("a\xa0"
                                                   "b");
    QTest::newRow("every byte") << std::vector<std::string>{AllBytes(), AllBytes()} << AllBytes() + "\n" + AllBytes();
}

void PanesTest::editorReturnsItsBytes()
{
    QFETCH(std::vector<std::string>, lines);
    QFETCH(std::string, text);
    WindowFixture fixture;
    fixture.window->SetEditorLines(lines);
    QCOMPARE(fixture.window->EditorText(), text);
    QCOMPARE(fixture.window->RzMemo1->blockCount(), std::max<int>(1, int(lines.size())));
}

void PanesTest::editorKeepsALastEmptyLine_data()
{
    // What the core makes of the editor's text must be the lines it put in:
    // an empty last line is a table's last row (one text column, an empty
    // value) or a text file's final blank line.
    QTest::addColumn<std::vector<std::string>>("lines");
    QTest::newRow("empty last row") << std::vector<std::string>{"first", ""};
    QTest::newRow("two empty last lines") << std::vector<std::string>{"[General]", "", ""};
    QTest::newRow("one empty line") << std::vector<std::string>{""};
    QTest::newRow("no empty line") << std::vector<std::string>{"a", "b"};
}

void PanesTest::editorKeepsALastEmptyLine()
{
    QFETCH(std::vector<std::string>, lines);
    WindowFixture fixture;
    fixture.window->SetEditorLines(lines);
    QCOMPARE(quillory::SplitLines(fixture.window->EditorText()), lines);
}

void PanesTest::logPanesKeepTheirLines_data()
{
    QTest::addColumn<int>("pane");
    QTest::addColumn<std::vector<std::string>>("lines");
    for (auto [pane, name] :
         {std::pair{quillory::Pane::EncDecLog, "qxencdec"}, std::pair{quillory::Pane::ConverterLog, "converter"},
          std::pair{quillory::Pane::ErrorLog, "error"}}) {
        QTest::addRow("%s empty", name) << int(pane) << std::vector<std::string>{};
        QTest::addRow("%s lines", name) << int(pane) << std::vector<std::string>{"one", "", "three"};
        QTest::addRow("%s bytes", name) << int(pane) << std::vector<std::string>{AllBytes()};
    }
}

void PanesTest::logPanesKeepTheirLines()
{
    QFETCH(int, pane);
    QFETCH(std::vector<std::string>, lines);
    WindowFixture fixture;
    fixture.window->SetLogLines(quillory::Pane(pane), {"replaced"});
    fixture.window->SetLogLines(quillory::Pane(pane), lines);
    LogPane* log = pane == int(quillory::Pane::EncDecLog)      ? fixture.window->RzMemo2
                   : pane == int(quillory::Pane::ConverterLog) ? fixture.window->RzMemo3
                                                               : fixture.window->RzMemo4;
    QCOMPARE(log->lines(), lines);
}

void PanesTest::programLogAppendsLines()
{
    WindowFixture fixture;
    QCOMPARE(fixture.window->RzMemo5->lines(), quillory::LineList{});
    // The core's paths are UTF-8, on Windows too, where a folder's name may
    // hold letters of no one code page.
    const std::string saved =
        "File /tmp/" + QStringLiteral("t\u00e9mp \u30b2\u30fc\u30e0").toUtf8().toStdString() + "/weapons.dat saved!";
    fixture.window->AppendProgramLog("------------------------------");
    fixture.window->AppendProgramLog(saved);
    QCOMPARE(fixture.window->RzMemo5->lines(), (quillory::LineList{"------------------------------", saved}));
    // Shown decoded from that encoding, not byte by byte.
    QVERIFY(fixture.window->RzMemo5->toPlainText().contains(QStringLiteral("t\u00e9mp \u30b2\u30fc\u30e0")));
}

void PanesTest::clearingEmptiesOnlyThatPane()
{
    WindowFixture fixture;
    TForm1* window = fixture.window.get();
    window->SetEditorLines({"table"});
    window->SetLogLines(quillory::Pane::EncDecLog, {"encdec"});
    window->SetLogLines(quillory::Pane::ConverterLog, {"converter"});
    window->SetLogLines(quillory::Pane::ErrorLog, {"error"});
    window->AppendProgramLog("program");

    window->ClearPane(quillory::Pane::ConverterLog);
    QCOMPARE(window->RzMemo3->lines(), quillory::LineList{});
    QCOMPARE(window->RzMemo2->lines(), quillory::LineList{"encdec"});
    window->ClearPane(quillory::Pane::Editor);
    QCOMPARE(window->EditorText(), std::string());
    QCOMPARE(window->RzMemo4->lines(), quillory::LineList{"error"});
    window->ClearPane(quillory::Pane::ProgramLog);
    QCOMPARE(window->RzMemo5->lines(), quillory::LineList{});
}

QTEST_MAIN(PanesTest)
#include "panes_test.moc"
