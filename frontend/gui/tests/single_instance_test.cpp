// One instance at a time: a second start ends silently (exit status 0, no
// output, nothing saved) while the first one runs on; the lock is free again
// once the first instance ends, also when it was killed.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "single_instance.h"

namespace {

constexpr int kStartTimeoutMs = 15000;

// The program copied into a folder of its own (its placement file lands
// there) and a runtime folder of its own for its lock, where the platform
// lets the environment choose that folder (not on Windows: the lock is in
// the user's profile there, as the program itself finds it).
struct Installed {
    QTemporaryDir programDir;
    QTemporaryDir runtimeDir;
    QString program;
    QString lock;

    Installed()
    {
        program = programDir.filePath(QFileInfo(QStringLiteral(QUILLORY_PROGRAM)).fileName());
        if (!QFile::copy(QStringLiteral(QUILLORY_PROGRAM), program))
            program.clear();
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
        lock = SingleInstance::DefaultLockFile();
        // One left by an earlier killed run would look taken before the first start.
        QFile::remove(lock);
    }

    QString lockFile() const { return lock; }

    void start(QProcess& process) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(programDir.path());
        process.start(program, {});
    }
};

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
  private slots:
    void lockIsHeldUntilReleased();
    void secondStartEndsSilently();
    void lockOfAKilledInstanceIsFree();
};

void SingleInstanceTest::lockIsHeldUntilReleased()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("quillory.lock");
    auto first = std::make_unique<SingleInstance>(path);
    QVERIFY(first->isFirst());
    {
        SingleInstance second(path);
        QVERIFY(!second.isFirst());
    }
    // The refused second instance did not take the lock away from the first.
    QVERIFY(!SingleInstance(path).isFirst());
    first.reset();
    QVERIFY(SingleInstance(path).isFirst());
}

void SingleInstanceTest::secondStartEndsSilently()
{
    Installed installed;
    QVERIFY(!installed.program.isEmpty());
    QProcess first;
    installed.start(first);
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(installed.lockFile()), kStartTimeoutMs);

    QProcess second;
    installed.start(second);
    QVERIFY(second.waitForFinished(kStartTimeoutMs));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAllStandardOutput(), QByteArray());
    QCOMPARE(second.readAllStandardError(), QByteArray());
    QVERIFY(!QFile::exists(installed.programDir.filePath("quillory.ini")));

    QCOMPARE(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

void SingleInstanceTest::lockOfAKilledInstanceIsFree()
{
    Installed installed;
    QVERIFY(!installed.program.isEmpty());
    QProcess crashed;
    installed.start(crashed);
    QVERIFY(crashed.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(installed.lockFile()), kStartTimeoutMs);
    crashed.kill();
    QVERIFY(crashed.waitForFinished());
    QVERIFY(QFile::exists(installed.lockFile())); // left behind

    QVERIFY(SingleInstance(installed.lockFile()).isFirst());

    // And a new start runs instead of ending.
    QProcess next;
    installed.start(next);
    QVERIFY(next.waitForStarted());
    QVERIFY(!next.waitForFinished(2000));
    next.kill();
    next.waitForFinished();
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
