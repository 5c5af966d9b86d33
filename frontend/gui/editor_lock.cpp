// An application-wide event filter, so that every part of the editor (its
// views, their viewports, editors opened in cells) is covered without
// knowing them; it is installed only while the lock holds.
#include "editor_lock.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>

EditorLock::EditorLock(QWidget* area, QObject* parent) : QObject(parent), area_(area) {}

void EditorLock::lock()
{
    if (locked_)
        return;
    locked_ = true;
    qApp->installEventFilter(this);
}

void EditorLock::unlock()
{
    if (!locked_)
        return;
    locked_ = false;
    qApp->removeEventFilter(this);
}

bool EditorLock::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    default:
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !area_ || (widget != area_ && !area_->isAncestorOf(widget)))
        return false;
    // The scroll bars only move the view.
    for (QWidget* w = widget; w && w != area_; w = w->parentWidget()) {
        if (qobject_cast<QScrollBar*>(w))
            return false;
    }
    return true;
}
