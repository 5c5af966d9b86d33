// QLockFile records the holder's process id and name; a file whose holder no
// longer runs is taken over at once. Age alone never makes it stale: a first
// instance may run for days. The hand-over is one line each way: the later
// start sends "start", a tab, the file's path percent-encoded (so no byte of a
// name can end the line) and a line feed; the first answers "ok" and a line
// feed. Anything else ends the connection unanswered.
#include "single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

constexpr char kRequest[] = "start\t";
constexpr char kAnswer[] = "ok\n";
constexpr qsizetype kMaxRequestBytes = 256 * 1024;  // bytes: far above the longest path, percent-encoded
constexpr int kConnectRetryMs = 100;                // milliseconds between attempts to connect
constexpr int kClientIdleMs = 10000;                // milliseconds a connection may stay silent

QString MeetingFolder()
{
#ifdef Q_OS_WIN
    return QDir::tempPath();
#else
    // Only where the session provides one: Qt would otherwise make one under
    // /tmp and warn about it on every start.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty())
            return runtime;
    }
    return QDir::tempPath();
#endif
}

// The same for every spelling of the folder (links, "..", letter case on Windows).
QString Key(const QString& programDirectory)
{
    QString folder = QFileInfo(programDirectory).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(QDir(programDirectory).absolutePath());
#ifdef Q_OS_WIN
    folder = folder.toLower();
#endif
    const QByteArray identity = (QDir::homePath() + u'\n' + folder).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(16));
}

}  // namespace

SingleInstance::Names SingleInstance::DefaultNames(const QString& programDirectory)
{
    const QString name = QStringLiteral("quillory-") + Key(programDirectory);
    const QString folder = MeetingFolder();
    Names names;
    names.lockFile = folder + u'/' + name + QStringLiteral(".lock");
#ifdef Q_OS_WIN
    names.serverName = name;
#else
    names.serverName = folder + u'/' + name + QStringLiteral(".socket");
#endif
    return names;
}

SingleInstance::SingleInstance(const Names& names) : lock_(names.lockFile), serverName_(names.serverName)
{
    lock_.setStaleLockTime(0);
    if (!lock_.tryLock(0))
        first_ = lock_.error() != QLockFile::LockFailedError;
    // Only the lock's holder may take the name over: a socket left by a
    // crashed holder is then known to be dead.
    if (lock_.isLocked() && !serverName_.isEmpty())
        listen();
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::listen()
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(serverName_);
    // Failing to listen leaves this instance running without hand-over;
    // later starts then report that it does not answer.
    if (server_->listen(serverName_))
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::serve);
}

void SingleInstance::serve()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, &QLocalSocket::abort);
        idle->start(kClientIdleMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxRequestBytes)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(kMaxRequestBytes + 1);
            if (!line.startsWith(kRequest) || !line.endsWith('\n')) {
                socket->abort();
                return;
            }
            const QByteArray encoded = line.mid(qsizetype(sizeof kRequest - 1)).chopped(1);
            const QString file = QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
            // One hand-over a connection: what else it sends is not read.
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            socket->write(kAnswer);
            socket->disconnectFromServer();
            // After the answer has gone: opening may ask questions in dialogs.
            QTimer::singleShot(0, this, [this, file] { emit startHandedOver(file); });
        });
    }
}

bool SingleInstance::handOver(const QString& file, QString* error, int waitMs) const
{
    if (serverName_.isEmpty()) {
        *error = QStringLiteral("no hand-over place is known");
        return false;
    }
#ifdef Q_OS_WIN
    // The user started this process, so it may bring a window to the front;
    // it passes that right on to the running instance.
    AllowSetForegroundWindow(ASFW_ANY);
#endif
    const QDeadlineTimer deadline(waitMs);
    QLocalSocket socket;
    // The first instance may have taken the lock and not be listening yet.
    for (;;) {
        socket.connectToServer(serverName_);
        if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 0))))
            break;
        if (deadline.hasExpired()) {
            *error = QStringLiteral("the running instance does not answer (%1)").arg(socket.errorString());
            return false;
        }
        socket.abort();
        QThread::msleep(kConnectRetryMs);
    }
    socket.write(kRequest + file.toUtf8().toPercentEncoding() + '\n');
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() < qsizetype(sizeof kAnswer)) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 0))))
            break;
        answer += socket.read(qint64(sizeof kAnswer) - answer.size());
    }
    if (answer != kAnswer) {
        *error = QStringLiteral("the running instance did not take over (%1)").arg(socket.errorString());
        return false;
    }
    return true;
}
