// Placement rectangle: Left and Top are the corner of the window's frame (what
// QWidget::move() takes), Right and Bottom add the window's size (what
// QWidget::resize() takes). Both are known before the window manager has
// framed the window, so a restored window comes back exactly where and as
// large as it was, run after run, without growing by its frame.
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

} // namespace

QString PlacementFile(const QString& programFile)
{
    const QFileInfo info(programFile);
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral(".ini");
}

void Restore(QWidget* window, const QString& iniFile)
{
    IniFile ini;
    ini.load(iniFile);
    const int left = ReadInt(ini, "Left", window->x());
    const int top = ReadInt(ini, "Top", window->y());
    const int right = ReadInt(ini, "Right", left + window->width());
    const int bottom = ReadInt(ini, "Bottom", top + window->height());
    QRect normal(left, top, right - left, bottom - top);
    if (!QGuiApplication::screenAt(normal.topLeft()))
        normal.moveTopLeft(QPoint(0, 0));
    window->move(normal.topLeft());
    window->resize(normal.size());
    if (ReadInt(ini, "Maximized", 0) == 1)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

bool Save(const QWidget* window, const QString& iniFile, QString* error)
{
    const bool maximized = window->isMaximized();
    // Qt keeps the normal rectangle of the client area; its frame corner lies
    // as far up and left of it as the frame is wide now.
    const QPoint frame = window->geometry().topLeft() - window->frameGeometry().topLeft();
    QRect normal = maximized ? window->normalGeometry() : window->geometry();
    normal.translate(-frame);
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

} // namespace placement
