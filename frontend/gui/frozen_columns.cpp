// The frozen grid is a TableView of its own, so its cells paint, edit and
// take the clipboard as the main grid's do; it never takes the keyboard
// focus, which stays with the main grid.
#include "frozen_columns.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>
#include <utility>

#include "table_model.h"
#include "table_view.h"

FrozenColumns::FrozenColumns(TableView* view) : QObject(view), view_(view)
{
    frozen_ = new TableView(view);
    frozen_->setObjectName(QStringLiteral("FrozenColumns"));
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->verticalHeader()->hide();
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollMode(view_->verticalScrollMode());
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setStyleSheet(QStringLiteral("TableView#FrozenColumns { border-right: 1px solid palette(mid); }"));
    view_->viewport()->stackUnder(frozen_);

    connect(frozen_, &TableView::sortRequested, view_, &TableView::sortRequested);
    connect(frozen_, &TableView::message, view_, &TableView::message);
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(), &QScrollBar::setValue);
    connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, view_->verticalScrollBar(), &QScrollBar::setValue);
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < count_) {
            const bool copying = std::exchange(copying_, true);
            frozen_->setColumnWidth(column, size);
            copying_ = copying;
            place();
        }
    });
    // Only a width the user drags in the frozen header goes back to the
    // grid; the frozen header's own adjustments (its least width follows its
    // font) while it takes the grid's widths do not.
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (!copying_ && column < count_ && view_->columnWidth(column) != size)
            view_->setColumnWidth(column, size);
    });
    connect(view_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, frozen_->horizontalHeader(),
            [this](int column, Qt::SortOrder order) {
                frozen_->horizontalHeader()->setSortIndicatorShown(view_->horizontalHeader()->isSortIndicatorShown());
                frozen_->horizontalHeader()->setSortIndicator(column, order);
            });
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    attachModel();
}

void FrozenColumns::attachModel()
{
    TableModel* model = view_->tableModel();
    if (!model)
        return;
    frozen_->setTableModel(model);
    frozen_->setSelectionModel(view_->selectionModel());
    connect(model, &QAbstractItemModel::modelReset, this, &FrozenColumns::refresh);
    connect(model, &QAbstractItemModel::layoutChanged, this, &FrozenColumns::refresh);
    connect(model, &QAbstractItemModel::columnsInserted, this, &FrozenColumns::refresh);
    refresh();
}

void FrozenColumns::setCount(int count)
{
    count_ = std::clamp(count, 0, kMaxCount);
    refresh();
}

void FrozenColumns::showColumns()
{
    const bool copying = std::exchange(copying_, true);
    frozen_->horizontalHeader()->setMinimumSectionSize(view_->horizontalHeader()->minimumSectionSize());
    const int columns = frozen_->model() ? frozen_->model()->columnCount() : 0;
    for (int column = 0; column < columns; ++column) {
        frozen_->setColumnHidden(column, column >= count_);
        if (column < count_)
            frozen_->setColumnWidth(column, view_->columnWidth(column));
    }
    copying_ = copying;
}

void FrozenColumns::refresh()
{
    frozen_->setFont(view_->font());
    // The hidden row header's least height follows its own font and margins
    // and would hold rows taller than the grid's: the grid's height is taken
    // as the least one too, so both grids' rows line up.
    const int rowHeight = view_->verticalHeader()->defaultSectionSize();
    frozen_->verticalHeader()->setMinimumSectionSize(
        std::min(rowHeight, view_->verticalHeader()->minimumSectionSize()));
    frozen_->verticalHeader()->setDefaultSectionSize(rowHeight);
    frozen_->horizontalHeader()->setFixedHeight(view_->horizontalHeader()->height());
    showColumns();
    place();
}

void FrozenColumns::place()
{
    const int columns = view_->model() ? std::min(count_, view_->model()->columnCount()) : 0;
    int width = 0;
    for (int column = 0; column < columns; ++column)
        width += view_->columnWidth(column);
    // Columns that would leave no room to scroll the others stay unfrozen.
    if (columns == 0 || width >= view_->viewport()->width() * 3 / 4) {
        frozen_->hide();
        view_->setFrozenWidth(0);
        return;
    }
    const int frame = view_->frameWidth();
    frozen_->setGeometry(view_->verticalHeader()->width() + frame, frame, width,
                         view_->viewport()->height() + view_->horizontalHeader()->height());
    frozen_->verticalScrollBar()->setValue(view_->verticalScrollBar()->value());
    view_->setFrozenWidth(width);
    frozen_->show();
}

bool FrozenColumns::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::FontChange)
        if (object == view_ || object == view_->viewport())
            refresh();
    return QObject::eventFilter(object, event);
}
