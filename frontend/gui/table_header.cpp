// A press away from a border is kept from QHeaderView, which would select
// the column; the release on the same section asks for the sort. The
// highlight is worked out from the selection's ranges (a selected column of
// a million rows is one range), the way QHeaderView marks a section: On
// when the column holds a selected cell, Sunken when all its rows are
// selected, and the neighbours' state for the style's joins.
#include "table_header.h"

#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionHeader>

#include <algorithm>
#include <utility>

TableHeader::TableHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
}

void TableHeader::followSelection(QItemSelectionModel* selection)
{
    if (followed_)
        disconnect(followed_, nullptr, this, nullptr);
    followed_ = selection;
    if (!empty_ || empty_->model() != model()) {
        delete empty_;
        empty_ = model() ? new QItemSelectionModel(model(), this) : nullptr;
    }
    if (empty_)
        setSelectionModel(empty_);
    if (followed_) {
        connect(followed_, &QItemSelectionModel::selectionChanged, viewport(), qOverload<>(&QWidget::update));
        connect(followed_, &QItemSelectionModel::currentChanged, viewport(), qOverload<>(&QWidget::update));
    }
    viewport()->update();
}

std::vector<TableHeader::Marked> TableHeader::marks() const
{
    const int columns = count();
    std::vector<Marked> marked(std::size_t(std::max(0, columns)), Marked::None);
    if (!followed_ || !model() || columns == 0)
        return marked;
    const int rows = model()->rowCount(rootIndex());
    if (rows == 0)
        return marked;
    // Each column's selected rows as spans, joined to see whether they cover every row.
    std::vector<std::vector<std::pair<int, int>>> spans(marked.size());
    for (const QItemSelectionRange& range : followed_->selection()) {
        if (range.parent() != rootIndex() || range.isEmpty())
            continue;
        const int top = std::max(0, range.top());
        const int bottom = std::min(rows - 1, range.bottom());
        if (top > bottom)
            continue;
        for (int column = std::max(0, range.left()); column <= std::min(columns - 1, range.right()); ++column)
            spans[std::size_t(column)].emplace_back(top, bottom);
    }
    for (std::size_t column = 0; column < spans.size(); ++column) {
        auto& covered = spans[column];
        if (covered.empty())
            continue;
        std::sort(covered.begin(), covered.end());
        int reached = -1;  // rows 0 to `reached` are selected
        for (const auto& [top, bottom] : covered) {
            if (top > reached + 1)
                break;
            reached = std::max(reached, bottom);
        }
        marked[column] = reached >= rows - 1 ? Marked::Selected : Marked::Touched;
    }
    return marked;
}

TableHeader::Marked TableHeader::markOf(int column) const
{
    if (column < 0)
        return Marked::None;
    if (inPaint_)
        return std::size_t(column) < painting_.size() ? painting_[std::size_t(column)] : Marked::None;
    const std::vector<Marked> marked = marks();
    return std::size_t(column) < marked.size() ? marked[std::size_t(column)] : Marked::None;
}

bool TableHeader::columnTouched(int column) const
{
    return markOf(column) != Marked::None;
}

bool TableHeader::columnSelected(int column) const
{
    return markOf(column) == Marked::Selected;
}

void TableHeader::paintEvent(QPaintEvent* event)
{
    painting_ = marks();
    inPaint_ = true;
    QHeaderView::paintEvent(event);
    inPaint_ = false;
}

void TableHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int section) const
{
    // With the header's own selection empty, this marks nothing selected;
    // a pressed section comes back Sunken and is not highlighted besides.
    QHeaderView::initStyleOptionForIndex(option, section);
    if (!option)
        return;
    if (highlightSections() && sectionsClickable() && !(option->state & QStyle::State_Sunken)) {
        const Marked mark = markOf(section);
        if (mark != Marked::None)
            option->state |= QStyle::State_On;
        if (mark == Marked::Selected)
            option->state |= QStyle::State_Sunken;
    }
    const int visual = visualIndex(section);
    const bool previous = markOf(logicalIndex(visual - 1)) == Marked::Selected;
    const bool next = markOf(logicalIndex(visual + 1)) == Marked::Selected;
    if (previous && next)
        option->selectedPosition = QStyleOptionHeader::NextAndPreviousAreSelected;
    else if (previous)
        option->selectedPosition = QStyleOptionHeader::PreviousIsSelected;
    else if (next)
        option->selectedPosition = QStyleOptionHeader::NextIsSelected;
    else
        option->selectedPosition = QStyleOptionHeader::NotAdjacent;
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
