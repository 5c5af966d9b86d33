// The hold is an application-wide event filter, so that the menus, the
// find dialog's buttons and the shortcuts of commands that stay enabled
// during a workflow are covered without a list of them to keep up to date.
#include "document_blocks.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWidget>

#include "table_document.h"

InputHold::InputHold(QWidget* cancelButton) : cancelButton_(cancelButton)
{
    qApp->installEventFilter(this);
}

InputHold::~InputHold()
{
    qApp->removeEventFilter(this);
}

bool InputHold::eventFilter(QObject* watched, QEvent* event)
{
    if (!held_.load(std::memory_order_acquire))
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        return !(key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier);
    }
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        break;
    default:
        return false;
    }
    for (auto* widget = qobject_cast<QWidget*>(watched); widget; widget = widget->parentWidget()) {
        if (widget == cancelButton_ || qobject_cast<QScrollBar*>(widget))
            return false;
    }
    return true;
}

DocumentBlocks::DocumentBlocks(const quillory::TableDocument& document, QWidget* cancelButton)
    : document_(document), hold_(cancelButton)
{
}

std::size_t DocumentBlocks::Count() const
{
    return std::size_t(document_.BlockCount());
}

std::string_view DocumentBlocks::Block(std::size_t index) const
{
    return document_.Block(int(index));
}
