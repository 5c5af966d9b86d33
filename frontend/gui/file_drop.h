// A file dropped anywhere on a window is opened by it; every other drop (text
// dragged into the editor, say) goes on to the widget under the mouse as
// before.
#pragma once

#include <QString>

#include <functional>

class QMimeData;
class QWidget;

namespace file_drop {

// The one local file a drag brings, or an empty string when it brings none,
// several, or something else.
QString DroppedFile(const QMimeData* data);

// From now on, dragging a file over `window` or any widget in it is accepted
// and dropping it calls `open` with its path; the filter lives as long as
// `window`.
void Accept(QWidget* window, std::function<void(const QString&)> open);

}  // namespace file_drop
