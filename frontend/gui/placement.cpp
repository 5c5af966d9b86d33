// Placement rectangle: the window's client area (QWidget::geometry(), without
// the frame). Qt sets and reports it the same way before and after a window
// manager has framed the window, so what is saved is what comes back, run
// after run. The frame's corner is not: an X11 window manager reports the
// frame only once the window is mapped, and a rectangle saved as the frame
// but restored before it was known crept up and left by the frame's size on
// every start. Units are Qt's device-independent pixels, which survive a
// scale factor's rounding (a whole pixel times 1.5 rounds back to itself).
#include "placement.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

#include "ini_file.h"

namespace placement {

namespace {

std::optional<int> ReadInt(const IniFile& ini, const char* key)
{
    const auto text = ini.value(QString::fromLatin1(settings_names::kPlacementSection), QString::fromLatin1(key));
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int value = text->toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

qint64 Overlap(const QRect& a, const QRect& b)
{
    const QRect common = a & b;
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// The start nearest to `start` that keeps [start, start + length) inside
// [low, high); `low` when the length does not fit.
int Clamp(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length));
}

}  // namespace

QString PlacementFile(const QString& programFile)
{
    const QFileInfo info(programFile);
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral(".ini");
}

QRect FitOnScreens(const QRect& client, const QMargins& frame, const QList<QRect>& available, const QRect& primary)
{
    const QRect framed = client.marginsAdded(frame);
    QRect area = primary;
    qint64 best = 0;
    for (const QRect& screen : available) {
        if (screen.contains(framed))
            return client;
        if (const qint64 overlap = Overlap(framed, screen); overlap > best) {
            best = overlap;
            area = screen;
        }
    }
    if (area.isEmpty())
        return client;
    // On no screen at all: from the area's corner, as from (0, 0) of old.
    QPoint corner = framed.topLeft();
    if (best == 0)
        corner = area.topLeft();

    const int width = std::min(framed.width(), area.width());
    const int height = std::min(framed.height(), area.height());
    const int left = Clamp(corner.x(), width, area.left(), area.left() + area.width());
    const int top = Clamp(corner.y(), height, area.top(), area.top() + area.height());
    return QRect(left, top, width, height).marginsRemoved(frame);
}

void Restore(QWidget* window, const QString& iniFile)
{
    IniFile ini;
    ini.load(iniFile);
    const QRect current = window->geometry();
    const int left = ReadInt(ini, settings_names::kLeft).value_or(current.x());
    const int top = ReadInt(ini, settings_names::kTop).value_or(current.y());
    const int right = ReadInt(ini, settings_names::kRight).value_or(left + current.width());
    const int bottom = ReadInt(ini, settings_names::kBottom).value_or(top + current.height());
    const QRect stored(left, top, right - left, bottom - top);

    QList<QRect> available;
    for (const QScreen* screen : QGuiApplication::screens())
        available.append(screen->availableGeometry());
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Known before the first show where the platform draws the frame itself;
    // none yet where a window manager adds it later.
    const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    const QRect fitted = FitOnScreens(stored, frame, available, primary ? primary->availableGeometry() : QRect());
    window->setGeometry(fitted);
    if (ReadInt(ini, settings_names::kMaximized).value_or(0) == 1)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

bool Save(const QWidget* window, const QString& iniFile, QString* error)
{
    const bool maximized = window->isMaximized();
    const QRect normal = maximized ? window->normalGeometry() : window->geometry();
    IniFile ini;
    ini.load(iniFile);
    const QString section = QString::fromLatin1(settings_names::kPlacementSection);
    ini.setValue(section, QString::fromLatin1(settings_names::kMaximized),
                 maximized ? QStringLiteral("1") : QStringLiteral("0"));
    ini.setValue(section, QString::fromLatin1(settings_names::kLeft), QString::number(normal.x()));
    ini.setValue(section, QString::fromLatin1(settings_names::kTop), QString::number(normal.y()));
    ini.setValue(section, QString::fromLatin1(settings_names::kRight), QString::number(normal.x() + normal.width()));
    ini.setValue(section, QString::fromLatin1(settings_names::kBottom), QString::number(normal.y() + normal.height()));
    ini.setValue(section, QString::fromLatin1(settings_names::kSaved), QStringLiteral("1"));
    return ini.save(iniFile, error);
}

}  // namespace placement
