// The names the program shows of itself: the application title, by which a
// running instance is also recognised, and the main window's caption.
#pragma once

#include <QString>

namespace app_info {

inline QString Title()
{
    return QStringLiteral("Qx Quillory");
}

inline QString MainCaption()
{
    return QStringLiteral("Qx Quillory {Enchanced}");
}

}  // namespace app_info
