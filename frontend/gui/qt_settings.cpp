// The empty settings store behind KeepQtSettingsOut.
#include "qt_settings.h"

#include <QIODevice>
#include <QSettings>

namespace {

bool ReadNothing(QIODevice&, QSettings::SettingsMap& map)
{
    map.clear();
    return true;
}

// False: QSettings then drops the file it was about to commit, and keeps the
// values only in memory until the QSettings object goes.
bool KeepNothing(QIODevice&, const QSettings::SettingsMap&)
{
    return false;
}

}  // namespace

void KeepQtSettingsOut(const QString& scratchDirectory)
{
    const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("unkept"), ReadNothing, KeepNothing, Qt::CaseInsensitive);
    if (format == QSettings::InvalidFormat)
        return;
    QSettings::setPath(format, QSettings::UserScope, scratchDirectory);
    QSettings::setPath(format, QSettings::SystemScope, scratchDirectory);
    QSettings::setDefaultFormat(format);
}
