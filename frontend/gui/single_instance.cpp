// QLockFile records the holder's process id and name; a file whose holder
// no longer runs is taken over at once. Age alone never makes it stale: a
// first instance may run for days.
#include "single_instance.h"

#include <QDir>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString& lockFile) : lock_(lockFile)
{
    lock_.setStaleLockTime(0);
    if (!lock_.tryLock(0))
        first_ = lock_.error() != QLockFile::LockFailedError;
}

QString SingleInstance::DefaultLockFile()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/quillory.lock");
}
