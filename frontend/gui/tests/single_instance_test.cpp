// One instance per user and install folder: the lock and its names, the
// hand-over of a later start (the file's path arriving intact, requests that
// are not one ignored), and the program itself: a second start hands over and
// ends with status 0 while the first runs on; after the first was killed the
// next start runs and serves hand-overs in its place.
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include "single_instance.h"

namespace {

constexpr int kStartTimeoutMs = 15000;

// The program copied into a folder of its own, where its placement file lands
// and whose path names its lock and server.
struct Installed {
    QTemporaryDir programDir;
    QString program;
    SingleInstance::Names names;

    Installed()
    {
        program = programDir.filePath(QFileInfo(QStringLiteral(QUILLORY_PROGRAM)).fileName());
        if (!QFile::copy(QStringLiteral(QUILLORY_PROGRAM), program))
            program.clear();
        names = SingleInstance::DefaultNames(programDir.path());
    }

    void start(QProcess& process, const QStringList& arguments = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(programDir.path());
        process.start(program, arguments);
    }

    // Starts the first instance and waits until it holds the lock.
    bool startFirst(QProcess& process) const
    {
        start(process);
        if (!process.waitForStarted())
            return false;
        QDeadlineTimer deadline(kStartTimeoutMs);
        while (!QFile::exists(names.lockFile) && !deadline.hasExpired())
            QTest::qWait(20);
        return QFile::exists(names.lockFile);
    }
};

void Stop(QProcess& process)
{
    process.kill();
    process.waitForFinished();
}

// Hands `file` over from another thread, as a later start would, while this
// thread's event loop lets the first instance answer.
struct HandOver {
    bool done = false;
    bool ok = false;
    QString error;
    std::thread thread;

    HandOver(const SingleInstance::Names& names, const QString& file)
        : thread([this, names, file] {
              SingleInstance later(names);
              ok = !later.isFirst() && later.handOver(file, &error);
              done = true;
          })
    {
    }
    ~HandOver() { thread.join(); }
};

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lockIsHeldUntilReleased();
    void namesArePerFolder();
    void handOverDeliversThePath_data();
    void handOverDeliversThePath();
    void requestsThatAreNoHandOverAreIgnored();
    void handOverWithoutARunningInstanceFails();
    void secondStartHandsOverAndEnds();
    void lockOfAKilledInstanceIsFree();

private:
    QTemporaryDir runtime_;
};

void SingleInstanceTest::initTestCase()
{
    // A session's runtime folder, shared with the programs started here:
    // without one, Qt warns on their standard error. Windows has no such
    // folder and ignores the variable.
    QVERIFY(QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
}

void SingleInstanceTest::lockIsHeldUntilReleased()
{
    QTemporaryDir dir;
    const SingleInstance::Names names{dir.filePath("quillory.lock"), {}};
    auto first = std::make_unique<SingleInstance>(names);
    QVERIFY(first->isFirst());
    {
        SingleInstance second(names);
        QVERIFY(!second.isFirst());
    }
    // The refused second instance did not take the lock away from the first.
    QVERIFY(!SingleInstance(names).isFirst());
    first.reset();
    QVERIFY(SingleInstance(names).isFirst());
}

void SingleInstanceTest::namesArePerFolder()
{
    QTemporaryDir one;
    QTemporaryDir other;
    QVERIFY(QDir(one.path()).mkdir("sub"));
    const SingleInstance::Names names = SingleInstance::DefaultNames(one.path());
    QVERIFY(QFileInfo(names.lockFile).fileName().startsWith("quillory-"));
    QVERIFY(names.lockFile != names.serverName);
    QVERIFY(!names.serverName.isEmpty());

    // Another spelling of the same folder meets the same instance.
    const SingleInstance::Names respelled = SingleInstance::DefaultNames(one.filePath("sub/.."));
    QCOMPARE(respelled.lockFile, names.lockFile);
    QCOMPARE(respelled.serverName, names.serverName);

    const SingleInstance::Names elsewhere = SingleInstance::DefaultNames(other.path());
    QVERIFY(elsewhere.lockFile != names.lockFile);
    QVERIFY(elsewhere.serverName != names.serverName);
}

void SingleInstanceTest::handOverDeliversThePath_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << QStringLiteral("/games/skills.dat");
    QTest::newRow("none: only come to the front") << QString();
    QTest::newRow("spaces and percent") << QStringLiteral("C:/Game Files/100% done/weapons.dat");
    QTest::newRow("line break and tab in the name") << QStringLiteral("/tmp/odd\nname\t.dat");
    QTest::newRow("beyond Latin-1") << QStringLiteral("/home/j\u00f6rg/\u65e5\u672c/skills.dat");
}

void SingleInstanceTest::handOverDeliversThePath()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    const SingleInstance::Names names = SingleInstance::DefaultNames(dir.path());
    SingleInstance first(names);
    QVERIFY(first.isFirst());
    QSignalSpy handedOver(&first, &SingleInstance::startHandedOver);
    {
        HandOver later(names, file);
        QTRY_VERIFY_WITH_TIMEOUT(later.done, kStartTimeoutMs);
        QVERIFY2(later.ok, qPrintable(later.error));
    }
    QTRY_COMPARE(handedOver.size(), 1);
    QCOMPARE(handedOver.front().front().toString(), file);
}

void SingleInstanceTest::requestsThatAreNoHandOverAreIgnored()
{
    QTemporaryDir dir;
    const SingleInstance::Names names = SingleInstance::DefaultNames(dir.path());
    SingleInstance first(names);
    QSignalSpy handedOver(&first, &SingleInstance::startHandedOver);

    const QList<QByteArray> requests{"hello\n", "open\t/x.dat\n", QByteArray(300 * 1024, 'a'),
                                     "start\t" + QByteArray(300 * 1024, 'b') + "\n"};
    for (const QByteArray& request : requests) {
        QLocalSocket socket;
        socket.connectToServer(names.serverName);
        QVERIFY(socket.waitForConnected(kStartTimeoutMs));
        socket.write(request);
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, kStartTimeoutMs);
        QCOMPARE(socket.readAll(), QByteArray());
    }
    QTest::qWait(50);
    QCOMPARE(handedOver.size(), 0);

    // Two requests in one connection: the first is answered and taken, the
    // second is not read.
    QLocalSocket twice;
    twice.connectToServer(names.serverName);
    QVERIFY(twice.waitForConnected(kStartTimeoutMs));
    twice.write("start\t%2Fa.dat\nstart\t%2Fb.dat\n");
    QTRY_COMPARE_WITH_TIMEOUT(twice.state(), QLocalSocket::UnconnectedState, kStartTimeoutMs);
    QCOMPARE(twice.readAll(), QByteArray("ok\n"));
    QTRY_COMPARE(handedOver.size(), 1);
    QTest::qWait(50);
    QCOMPARE(handedOver.size(), 1);
    QCOMPARE(handedOver.takeFirst().front().toString(), QStringLiteral("/a.dat"));

    // And the instance still serves a real hand-over.
    HandOver later(names, QStringLiteral("/games/skills.dat"));
    QTRY_VERIFY_WITH_TIMEOUT(later.done, kStartTimeoutMs);
    QVERIFY2(later.ok, qPrintable(later.error));
}

void SingleInstanceTest::handOverWithoutARunningInstanceFails()
{
    QTemporaryDir dir;
    const SingleInstance::Names names{dir.filePath("quillory.lock"), dir.filePath("nobody.socket")};
    // Holds the lock but never listens, like an instance that hangs.
    QLockFile held(names.lockFile);
    QVERIFY(held.tryLock(0));
    SingleInstance later(names);
    QVERIFY(!later.isFirst());
    QString error;
    QVERIFY(!later.handOver(QStringLiteral("/x.dat"), &error, 300));
    QVERIFY2(error.startsWith("the running instance does not answer"), qPrintable(error));
}

void SingleInstanceTest::secondStartHandsOverAndEnds()
{
    Installed installed;
    QVERIFY(!installed.program.isEmpty());
    QProcess first;
    QVERIFY(installed.startFirst(first));

    // From another folder, with a file named relative to it.
    QTemporaryDir elsewhere;
    QProcess second;
    installed.start(second, {"skills.dat"});
    second.setWorkingDirectory(elsewhere.path());
    QVERIFY(second.waitForFinished(kStartTimeoutMs));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAllStandardOutput(), QByteArray());
    QCOMPARE(second.readAllStandardError(), QByteArray());
    QVERIFY(!QFile::exists(installed.programDir.filePath("quillory.ini")));

    QCOMPARE(first.state(), QProcess::Running);
    Stop(first);
}

void SingleInstanceTest::lockOfAKilledInstanceIsFree()
{
    Installed installed;
    QVERIFY(!installed.program.isEmpty());
    QProcess crashed;
    QVERIFY(installed.startFirst(crashed));
    Stop(crashed);
    QVERIFY(QFile::exists(installed.names.lockFile));  // left behind

    QVERIFY(SingleInstance({installed.names.lockFile, {}}).isFirst());

    // A new start runs instead of ending, and serves later starts in place of
    // the killed one (whose socket it replaced).
    QProcess next;
    installed.start(next);
    QVERIFY(next.waitForStarted());
    QVERIFY(!next.waitForFinished(2000));
    QProcess later;
    installed.start(later);
    QVERIFY(later.waitForFinished(kStartTimeoutMs));
    QCOMPARE(later.exitCode(), 0);
    QCOMPARE(later.readAllStandardError(), QByteArray());
    QCOMPARE(next.state(), QProcess::Running);
    Stop(next);
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
