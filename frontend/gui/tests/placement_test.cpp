// The saved placement: the INI file's exact form, other content of the file
// kept, the round trip of a normal, a maximized and an off-screen window, the
// defaults for a missing file or key, and a file that cannot be written.
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "gui_test_support.h"
#include "ini_file.h"
#include "placement.h"

namespace {

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Shows the window as the program does (the placement is restored then).
void Show(TForm1* window)
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

} // namespace

class PlacementTest : public QObject {
    Q_OBJECT
  private slots:
    void fileIsNamedAfterTheProgram_data();
    void fileIsNamedAfterTheProgram();
    void writesTheStatedKeysInOrder();
    void keepsTheRestOfTheFile();
    void readsKeysWithoutRegardToCase();
    void missingFileKeepsTheDesignedPlacement();
    void missingKeysKeepTheirDefaults();
    void normalPlacementRoundTrip();
    void maximizedPlacementRoundTrip();
    void offScreenCornerMovesToOrigin();
    void unwritableFileIsReportedAndTheWindowCloses();
};

void PlacementTest::fileIsNamedAfterTheProgram_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("ini");
    QTest::newRow("no extension") << "/opt/qx/quillory"
                                  << "/opt/qx/quillory.ini";
    QTest::newRow("exe") << "C:/Tools/quillory.exe"
                         << "C:/Tools/quillory.ini";
    QTest::newRow("dotted name") << "/opt/qx/my.quillory.exe"
                                 << "/opt/qx/my.quillory.ini";
    QTest::newRow("space in folder") << "/opt/Qx Tools/quillory"
                                     << "/opt/Qx Tools/quillory.ini";
}

void PlacementTest::fileIsNamedAfterTheProgram()
{
    QFETCH(QString, program);
    QFETCH(QString, ini);
    QCOMPARE(placement::PlacementFile(program), ini);
}

void PlacementTest::writesTheStatedKeysInOrder()
{
    WindowFixture fixture;
    Show(fixture.window.get());
    fixture.window->move(100, 80);
    fixture.window->resize(600, 400);
    fixture.window->close();
    QCOMPARE(ReadAll(fixture.dir.filePath("quillory.ini")),
             QByteArray("[Form1FormState]\r\nMaximized=0\r\nLeft=100\r\nTop=80\r\nRight=700\r\nBottom=480\r\n"
                        "Saved=1\r\n"));
}

void PlacementTest::keepsTheRestOfTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("quillory.ini");
    WriteAll(path, "; user notes\n[Other]\nKey=Value\n\n[Form1FormState]\nLeft=1\nCustom=keep\n\n[Last]\nA=1\n");
    IniFile ini;
    ini.load(path);
    ini.setValue("Form1FormState", "Left", "5");
    ini.setValue("Form1FormState", "Saved", "1");
    ini.setValue("New", "K", "v");
    QString error;
    QVERIFY(ini.save(path, &error));
    QCOMPARE(ReadAll(path), QByteArray("; user notes\r\n[Other]\r\nKey=Value\r\n\r\n[Form1FormState]\r\nLeft=5\r\n"
                                       "Custom=keep\r\nSaved=1\r\n\r\n[Last]\r\nA=1\r\n[New]\r\nK=v\r\n"));
}

void PlacementTest::readsKeysWithoutRegardToCase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("quillory.ini");
    WriteAll(path, "[form1formstate]\r\n LEFT = 42 \r\n;Top=7\r\n");
    IniFile ini;
    ini.load(path);
    QCOMPARE(ini.value("Form1FormState", "Left"), std::optional<QString>("42"));
    QCOMPARE(ini.value("Form1FormState", "Top"), std::optional<QString>());
    QCOMPARE(ini.value("Other", "Left"), std::optional<QString>());
}

void PlacementTest::missingFileKeepsTheDesignedPlacement()
{
    WindowFixture fixture;
    Show(fixture.window.get());
    QCOMPARE(fixture.window->pos(), QPoint(203, 123));
    QCOMPARE(fixture.window->size(), QSize(711, 534));
    QVERIFY(!fixture.window->isMaximized());
}

void PlacementTest::missingKeysKeepTheirDefaults()
{
    WindowFixture fixture;
    // Right and Bottom missing: the designed size at the stored corner; a
    // value that is no number counts as missing.
    WriteAll(fixture.dir.filePath("quillory.ini"), "[Form1FormState]\r\nLeft=40\r\nTop=oops\r\n");
    Show(fixture.window.get());
    QCOMPARE(fixture.window->pos(), QPoint(40, 123));
    QCOMPARE(fixture.window->size(), QSize(711, 534));
}

void PlacementTest::normalPlacementRoundTrip()
{
    QRect stored;
    {
        WindowFixture first;
        Show(first.window.get());
        first.window->move(50, 60);
        first.window->resize(500, 300);
        first.window->close();

        // A new window (a new run) with the same file.
        TForm1::Environment environment;
        environment.paths = quillory::MakePaths(first.dir.path().toStdString());
        environment.placementFile = first.dir.filePath("quillory.ini");
        environment.lockFile = first.dir.filePath("second.lock");
        environment.prompts = &first.prompts;
        TForm1 second(environment);
        Show(&second);
        stored = QRect(second.pos(), second.size());
        QVERIFY(!second.isMaximized());
    }
    QCOMPARE(stored, QRect(50, 60, 500, 300));
}

void PlacementTest::maximizedPlacementRoundTrip()
{
    WindowFixture fixture;
    const QString ini = fixture.dir.filePath("quillory.ini");
    WriteAll(ini, "[Form1FormState]\r\nMaximized=1\r\nLeft=30\r\nTop=40\r\nRight=530\r\nBottom=440\r\nSaved=1\r\n");
    Show(fixture.window.get());
    QTRY_VERIFY(fixture.window->isMaximized());

    // Closed while maximized: the normal rectangle is what gets stored.
    fixture.window->close();
    QCOMPARE(ReadAll(ini), QByteArray("[Form1FormState]\r\nMaximized=1\r\nLeft=30\r\nTop=40\r\nRight=530\r\n"
                                      "Bottom=440\r\nSaved=1\r\n"));

    // The stored rectangle is the one the platform brings back on un-maximizing.
    TForm1* window = fixture.window.get();
    const QPoint frame = window->geometry().topLeft() - window->frameGeometry().topLeft();
    QCOMPARE(window->normalGeometry().topLeft() - frame, QPoint(30, 40));
    QCOMPARE(window->normalGeometry().size(), QSize(500, 400));
}

void PlacementTest::offScreenCornerMovesToOrigin()
{
    QRect screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens |= screen->geometry();
    const QPoint away = screens.bottomRight() + QPoint(1000, 1000);
    WindowFixture fixture;
    WriteAll(fixture.dir.filePath("quillory.ini"), QStringLiteral("[Form1FormState]\r\nLeft=%1\r\nTop=%2\r\n"
                                                                  "Right=%3\r\nBottom=%4\r\n")
                                                       .arg(away.x())
                                                       .arg(away.y())
                                                       .arg(away.x() + 640)
                                                       .arg(away.y() + 480)
                                                       .toLatin1());
    Show(fixture.window.get());
    QCOMPARE(fixture.window->pos(), QPoint(0, 0));
    QCOMPARE(fixture.window->size(), QSize(640, 480));
}

void PlacementTest::unwritableFileIsReportedAndTheWindowCloses()
{
    WindowFixture fixture;
    // The placement file's place is taken by a folder: it cannot be written.
    QVERIFY(QDir(fixture.dir.path()).mkdir("quillory.ini"));
    Show(fixture.window.get());

    fixture.window->close();

    QVERIFY(!fixture.window->isVisible());
    QCOMPARE(fixture.prompts.asked.size(), 1);
    QVERIFY2(fixture.prompts.asked[0].startsWith("error ") && fixture.prompts.asked[0].size() > 6,
             qPrintable(fixture.prompts.asked[0]));
}

QTEST_MAIN(PlacementTest)
#include "placement_test.moc"
