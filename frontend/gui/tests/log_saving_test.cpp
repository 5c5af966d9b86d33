// Saving the two tool logs: CR LF after every line, an empty log as an empty
// file, bytes 128-255 kept, an existing file replaced, "Save All" asking twice
// (converter log first, each dialog cancellable on its own), and a file that
// cannot be written reported without any other change.
#include <QFile>
#include <QTest>

#include "gui_test_support.h"
#include "panes.h"

class LogSavingTest : public QObject {
    Q_OBJECT
private slots:
    void savesLinesWithCrLf_data();
    void savesLinesWithCrLf();
    void replacesAnExistingFile();
    void saveAllAsksForEachLog_data();
    void saveAllAsksForEachLog();
    void unwritableFileIsReported();
};

void LogSavingTest::savesLinesWithCrLf_data()
{
    // `entry` is the object name of the action to trigger. Each log has two such entries, and both
    // are covered.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("qxencdec log") << "Savelog1" << QStringList{"decrypted", "done"}
                                  << QByteArray("decrypted\r\ndone\r\n");
    // The empty line in the middle keeps a CR LF of its own, giving two in a row.
    QTest::newRow("converter log") << "Savelog2" << QStringList{"Records: 2", "", "end"}
                                   << QByteArray("Records: 2\r\n\r\nend\r\n");
    QTest::newRow("single line") << "RzGroup3Items0" << QStringList{"only"} << QByteArray("only\r\n");
    // Expects a file of no bytes, not a lone CR LF. ReadAll returns "<missing>" for an absent
    // file, so the file must really have been created.
    QTest::newRow("empty log") << "RzGroup3Items1" << QStringList{} << QByteArray("");
    // Each of these bytes must come out as one byte; written as UTF-8 they would take two each.
    QTest::newRow("8-bit bytes") << "Savelog2" << QStringList{QString::fromLatin1("\xe9\xa0\xbb\xff")}
                                 << QByteArray("\xe9\xa0\xbb\xff\r\n");
}

void LogSavingTest::savesLinesWithCrLf()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, file);
    WindowFixture fixture;
    quillory::LineList list;
    for (const QString& line : lines)
        list.push_back(line.toLatin1().toStdString());
    // Entries not named here count as converter entries, so a new entry for the qxencdec log has
    // to be added to this condition.
    const bool encdec = entry == "Savelog1" || entry == "RzGroup3Items0";
    fixture.window->SetLogLines(encdec ? quillory::Pane::EncDecLog : quillory::Pane::ConverterLog, list);
    // The other log gets text of its own, so that saving the wrong one shows, even where the
    // expected file is empty.
    fixture.window->SetLogLines(encdec ? quillory::Pane::ConverterLog : quillory::Pane::EncDecLog, {"other log"});
    const QString target = fixture.dir.filePath("saved.txt");
    fixture.prompts.saveAnswers.push_back(target);

    fixture.window->findChild<QAction*>(entry)->trigger();

    QCOMPARE(ReadAll(target), file);
}

void LogSavingTest::replacesAnExistingFile()
{
    WindowFixture fixture;
    const QString target = fixture.dir.filePath("log.txt");
    {
        // The inner block closes the file, so the old content is on disk and no handle is open
        // when the save replaces it.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Longer than the new five bytes "new\r\n" on purpose: writing over it without truncating
        // would leave its tail behind.
        old.write("a much longer old content\r\nthat must go\r\n");
    }
    fixture.window->SetLogLines(quillory::Pane::EncDecLog, {"new"});
    fixture.prompts.saveAnswers.push_back(target);

    fixture.action("Savelog1")->trigger();

    QCOMPARE(ReadAll(target), QByteArray("new\r\n"));
}

void LogSavingTest::saveAllAsksForEachLog_data()
{
    QTest::addColumn<bool>("saveConverter");
    QTest::addColumn<bool>("saveEncDec");
    QTest::newRow("both") << true << true;
    QTest::newRow("first cancelled") << false << true;
    QTest::newRow("second cancelled") << true << false;
    QTest::newRow("both cancelled") << false << false;
}

void LogSavingTest::saveAllAsksForEachLog()
{
    QFETCH(bool, saveConverter);
    QFETCH(bool, saveEncDec);
    WindowFixture fixture;
    fixture.window->SetLogLines(quillory::Pane::ConverterLog, {"converter"});
    fixture.window->SetLogLines(quillory::Pane::EncDecLog, {"encdec"});
    const QString converterFile = fixture.dir.filePath("converter.txt");
    const QString encdecFile = fixture.dir.filePath("encdec.txt");
    // A cancelled dialog still needs its place in the queue, which the null QString holds. Left
    // out, the first dialog would take the path meant for the second: with "first cancelled" the
    // converter log would land in encdec.txt.
    fixture.prompts.saveAnswers << (saveConverter ? converterFile : QString());
    fixture.prompts.saveAnswers << (saveEncDec ? encdecFile : QString());

    fixture.action("RzGroup3Items2")->trigger();

    // Two questions in every case: cancelling the first must not skip the second.
    QCOMPARE(fixture.prompts.asked.size(), 2);
    QVERIFY(fixture.prompts.asked[0].startsWith("save Save qxasm-disasm log..."));
    QVERIFY(fixture.prompts.asked[1].startsWith("save Save qxencdec log..."));
    // A cancelled log must leave no file at all, not an empty one. The differing texts also show
    // that the two logs are not swapped.
    QCOMPARE(ReadAll(converterFile), saveConverter ? QByteArray("converter\r\n") : QByteArray("<missing>"));
    QCOMPARE(ReadAll(encdecFile), saveEncDec ? QByteArray("encdec\r\n") : QByteArray("<missing>"));
}

void LogSavingTest::unwritableFileIsReported()
{
    WindowFixture fixture;
    fixture.window->SetLogLines(quillory::Pane::EncDecLog, {"kept"});
    // The folder does not exist, so the file cannot be opened for writing.
    const QString target = fixture.dir.filePath("no such folder/log.txt");
    fixture.prompts.saveAnswers.push_back(target);

    fixture.action("Savelog1")->trigger();

    // The save dialog comes first and the error box second; the error has to name the file.
    QCOMPARE(fixture.prompts.asked.size(), 2);
    QVERIFY2(fixture.prompts.asked[1].startsWith("error ") && fixture.prompts.asked[1].contains("log.txt"),
             qPrintable(fixture.prompts.asked[1]));
    QVERIFY(!QFile::exists(target));
    // Read from the pane itself: a failed save must leave the log's lines in place, so that they
    // can be saved elsewhere.
    QCOMPARE(fixture.window->RzMemo2->lines(), quillory::LineList{"kept"});
}

QTEST_MAIN(LogSavingTest)
#include "log_saving_test.moc"
