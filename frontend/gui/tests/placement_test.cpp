// The saved placement: the INI file's exact form, other content of the file
// kept, the round trip of a normal, a maximized and an off-screen window,
// restarts that restore to the pixel, fitting on a screen, the defaults for a
// missing file or key, and a file that cannot be written. Runs on two
// offscreen screens with window frames, at the scale factor the environment
// sets (CTest runs it at 1 and at 1.5).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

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

// The screens in native pixels: a large primary screen and a smaller one to
// its right, so that a placement fits at both scale factors.
constexpr char kScreens[] = R"({"windowFrameMargins": true, "screens": [
    {"name": "primary", "x": 0, "y": 0, "width": 2560, "height": 1600, "logicalDpi": 96},
    {"name": "right", "x": 2560, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96}]})";

QByteArray PlacementIni(const QRect& client)
{
    return QStringLiteral(
               "[Form1FormState]\r\nMaximized=0\r\nLeft=%1\r\nTop=%2\r\nRight=%3\r\nBottom=%4\r\nSaved=1\r\n")
        .arg(client.x())
        .arg(client.y())
        .arg(client.x() + client.width())
        .arg(client.y() + client.height())
        .toLatin1();
}

// Left, Top, Right and Bottom of the placement file as a rectangle.
QRect StoredRect(const QString& path)
{
    IniFile ini;
    ini.load(path);
    const auto number = [&ini](const char* key) { return ini.value("Form1FormState", key).value_or("-1").toInt(); };
    return QRect(QPoint(number("Left"), number("Top")), QPoint(number("Right") - 1, number("Bottom") - 1));
}

// A window (a run of the program) on the fixture's placement file.
std::unique_ptr<TForm1> NewRun(WindowFixture& fixture)
{
    TForm1::Environment environment;
    environment.paths = quillory::MakePaths(fixture.dir.path().toStdString());
    environment.placementFile = fixture.dir.filePath("quillory.ini");
    environment.lockFile = fixture.dir.filePath("run.lock");
    environment.prompts = &fixture.prompts;
    auto window = std::make_unique<TForm1>(environment);
    window->startUp();
    return window;
}

// True when the window's frame lies wholly in one screen's available area.
bool OnOneScreen(const QWidget* window)
{
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(window->frameGeometry()))
            return true;
    }
    return false;
}

}  // namespace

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
    void restartWithoutMovingRestoresToThePixel_data();
    void restartWithoutMovingRestoresToThePixel();
    void fitOnScreens_data();
    void fitOnScreens();
    void tooLargeForEveryScreenIsMovedOnAndShrunk();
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
    fixture.window->setGeometry(100, 80, 600, 400);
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
    QCOMPARE(fixture.window->geometry(), QRect(203, 123, 711, 534));
    QVERIFY(!fixture.window->isMaximized());
}

void PlacementTest::missingKeysKeepTheirDefaults()
{
    WindowFixture fixture;
    // Right and Bottom missing: the designed size at the stored corner; a
    // value that is no number counts as missing.
    WriteAll(fixture.dir.filePath("quillory.ini"), "[Form1FormState]\r\nLeft=40\r\nTop=oops\r\n");
    Show(fixture.window.get());
    QCOMPARE(fixture.window->geometry(), QRect(40, 123, 711, 534));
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
        second.startUp();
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
    QCOMPARE(fixture.window->normalGeometry(), QRect(30, 40, 500, 400));
}

void PlacementTest::restartWithoutMovingRestoresToThePixel_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QRect>("client");
    // Stored by an earlier run; each restart must bring back the same numbers.
    QTest::newRow("stored by a run") << PlacementIni(QRect(43, 291, 711, 534)) << QRect(43, 291, 711, 534);
    QTest::newRow("odd pixels") << PlacementIni(QRect(101, 77, 513, 391)) << QRect(101, 77, 513, 391);
    // Qt keeps a screen's native corner at every scale factor.
    QTest::newRow("second screen") << PlacementIni(QRect(2601, 99, 600, 400)) << QRect(2601, 99, 600, 400);
    // Written by hand: the corner is taken as it is, the size is the designed one.
    QTest::newRow("hand-written corner") << QByteArray("[Form1FormState]\r\nLeft=100\r\nTop=100\r\n")
                                         << QRect(100, 100, 711, 534);
}

void PlacementTest::restartWithoutMovingRestoresToThePixel()
{
    QFETCH(QByteArray, written);
    QFETCH(QRect, client);
    WindowFixture fixture;
    const QString ini = fixture.dir.filePath("quillory.ini");
    WriteAll(ini, written);
    for (int run = 1; run <= 3; ++run) {
        const std::unique_ptr<TForm1> window = NewRun(fixture);
        Show(window.get());
        QCOMPARE(window->geometry(), client);
        QVERIFY(OnOneScreen(window.get()));
        window->close();
        QCOMPARE(StoredRect(ini), client);
    }
}

void PlacementTest::fitOnScreens_data()
{
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QList<QRect>>("available");
    QTest::addColumn<QRect>("fitted");
    const QMargins frame(4, 30, 4, 4);
    const QRect wide(0, 0, 1920, 1050);  // a task bar below
    const QRect right(1920, 0, 1280, 1024);
    const QList<QRect> two{wide, right};
    QTest::newRow("fits") << QRect(100, 100, 800, 600) << frame << two << QRect(100, 100, 800, 600);
    QTest::newRow("fits on the second") << QRect(2000, 40, 800, 600) << frame << two << QRect(2000, 40, 800, 600);
    QTest::newRow("frame touches the edges") << QRect(4, 30, 1912, 1016) << frame << two << QRect(4, 30, 1912, 1016);
    QTest::newRow("title bar above the screen") << QRect(100, 10, 800, 600) << frame << two << QRect(100, 30, 800, 600);
    QTest::newRow("past the bottom edge")
        << QRect(100, 700, 800, 600) << frame << two << QRect(100, 1050 - 4 - 600, 800, 600);
    QTest::newRow("mostly on the second screen")
        << QRect(1800, 100, 800, 600) << frame << two << QRect(1924, 100, 800, 600);
    QTest::newRow("higher than its screen")
        << QRect(100, 100, 800, 2000) << frame << two << QRect(100, 30, 800, 1050 - 34);
    QTest::newRow("larger than every screen")
        << QRect(-50, -50, 4000, 3000) << frame << two << QRect(4, 30, 1920 - 8, 1050 - 34);
    QTest::newRow("on no screen: the primary") << QRect(5000, 3000, 800, 600) << frame << two << QRect(4, 30, 800, 600);
    QTest::newRow("screen left of the primary")
        << QRect(-1000, 200, 800, 600) << frame << QList<QRect>{QRect(-1280, 0, 1280, 1024), wide}
        << QRect(-1000, 200, 800, 600);
    QTest::newRow("no frame known yet") << QRect(1500, 900, 800, 600) << QMargins() << two
                                        << QRect(1120, 450, 800, 600);
}

void PlacementTest::fitOnScreens()
{
    QFETCH(QRect, client);
    QFETCH(QMargins, frame);
    QFETCH(QList<QRect>, available);
    QFETCH(QRect, fitted);
    QCOMPARE(placement::FitOnScreens(client, frame, available, available.constFirst()), fitted);
}

void PlacementTest::tooLargeForEveryScreenIsMovedOnAndShrunk()
{
    // Stored on a larger monitor layout, or at a smaller scale factor.
    WindowFixture fixture;
    WriteAll(fixture.dir.filePath("quillory.ini"), PlacementIni(QRect(-300, 2000, 9000, 7000)));
    Show(fixture.window.get());
    QVERIFY2(OnOneScreen(fixture.window.get()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                               .arg(fixture.window->frameGeometry().x())
                                                               .arg(fixture.window->frameGeometry().y())
                                                               .arg(fixture.window->frameGeometry().width())
                                                               .arg(fixture.window->frameGeometry().height())));
    const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(fixture.window->frameGeometry().topLeft(), primary.topLeft());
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
    QVERIFY(OnOneScreen(fixture.window.get()));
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
    // The box names the file, so the user knows which one to set free.
    const QString file = QDir::toNativeSeparators(fixture.dir.filePath("quillory.ini"));
    QVERIFY2(fixture.prompts.asked[0].startsWith("error Cannot write the settings file " + file + ": ") &&
                 fixture.prompts.asked[0].size() > file.size() + 45,
             qPrintable(fixture.prompts.asked[0]));
}

int main(int argc, char** argv)
{
    // The screen layout is the platform's to give, before the application exists.
    // Colons separate the platform's arguments: the file is named from the
    // current folder, so no drive letter (Windows) splits its path, and lies
    // below it, so it is on the same drive.
    QTemporaryDir dir(QStringLiteral("placement-screens-XXXXXX"));
    const QString screens = QDir().relativeFilePath(dir.filePath("screens.json"));
    QFile file(screens);
    if (!file.open(QIODevice::WriteOnly) || file.write(kScreens) != qint64(sizeof kScreens - 1))
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    QApplication app(argc, argv);
    PlacementTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "placement_test.moc"
