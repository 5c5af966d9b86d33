// A press away from a border is kept from QHeaderView, which would select
// the column; the release on the same section asks for the sort.
#include "table_header.h"

#include <QMouseEvent>
#include <QStyle>

#include <utility>

TableHeader::TableHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
}

bool TableHeader::onBorder(int x) const
{
    // QHeaderView's own grip: this many pixels either side of a border.
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int section = logicalIndexAt(x);
    if (section < 0)
        return false;
    const int start = sectionViewportPosition(section);
    return x < start + grip || x > start + sectionSize(section) - grip;
}

void TableHeader::mousePressEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    if (event->button() != Qt::LeftButton || (event->modifiers() & Qt::ControlModifier) || onBorder(x)) {
        pressed_ = -1;
        QHeaderView::mousePressEvent(event);
        return;
    }
    pressed_ = logicalIndexAt(x);
    event->accept();
}

void TableHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (pressed_ < 0) {
        QHeaderView::mouseReleaseEvent(event);
        return;
    }
    const int section = logicalIndexAt(event->position().toPoint().x());
    const bool addKey = event->modifiers() & Qt::ShiftModifier;
    const int pressed = std::exchange(pressed_, -1);
    event->accept();
    if (section == pressed)
        emit sortRequested(section, addKey);
}
