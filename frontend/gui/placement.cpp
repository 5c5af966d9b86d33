// Placement rectangle: the window's normal (not maximized) geometry, with
// Right = Left + width and Bottom = Top + height, as window placements store it.
#include "placement.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "ini_file.h"

namespace placement {

namespace {

int ReadInt(const IniFile& ini, const char* key, int fallback)
{
    const auto text = ini.value(QString::fromLatin1(kSection), QString::fromLatin1(key));
    if (!text)
        return fallback;
    bool ok = false;
    const int value = text->toInt(&ok);
    return ok ? value : fallback;
}

}  // namespace

QString PlacementFile(const QString& programFile)
{
    const QFileInfo info(programFile);
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral(".ini");
}

void Restore(QWidget* window, const QString& iniFile)
{
    IniFile ini;
    ini.load(iniFile);
    const QRect current = window->geometry();
    const int left = ReadInt(ini, "Left", current.x());
    const int top = ReadInt(ini, "Top", current.y());
    const int right = ReadInt(ini, "Right", left + current.width());
    const int bottom = ReadInt(ini, "Bottom", top + current.height());
    QRect normal(left, top, right - left, bottom - top);
    if (!QGuiApplication::screenAt(normal.topLeft()))
        normal.moveTopLeft(QPoint(0, 0));
    window->setGeometry(normal);
    if (ReadInt(ini, "Maximized", 0) == 1)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

bool Save(const QWidget* window, const QString& iniFile, QString* error)
{
    const bool maximized = window->isMaximized();
    const QRect normal = maximized ? window->normalGeometry() : window->geometry();
    IniFile ini;
    ini.load(iniFile);
    const QString section = QString::fromLatin1(kSection);
    ini.setValue(section, QStringLiteral("Maximized"), maximized ? QStringLiteral("1") : QStringLiteral("0"));
    ini.setValue(section, QStringLiteral("Left"), QString::number(normal.x()));
    ini.setValue(section, QStringLiteral("Top"), QString::number(normal.y()));
    ini.setValue(section, QStringLiteral("Right"), QString::number(normal.x() + normal.width()));
    ini.setValue(section, QStringLiteral("Bottom"), QString::number(normal.y() + normal.height()));
    ini.setValue(section, QStringLiteral("Saved"), QStringLiteral("1"));
    return ini.save(iniFile, error);
}

}  // namespace placement
