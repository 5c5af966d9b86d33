// Editing keys and the clipboard of the Table view. Every multi-cell change
// (paste, fill, delete) is one document edit made by the core's table edits,
// so one undo takes it back.
#include "table_view.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QValidator>

#include <algorithm>

#include "entry_check.h"
#include "table_cells.h"
#include "table_header.h"
#include "table_model.h"

namespace {

constexpr int kMaxFittedWidth = 320;  // pixels: a long text cell does not push its neighbours off screen
constexpr int kCellPadding = 12;      // pixels beside the text
const QColor kRefusedCorner(220, 0, 0);

// Refuses what a cell cannot hold as it is typed, pasted or dropped into the
// cell editor, and says why.
class CellValidator : public QValidator {
public:
    CellValidator(TableView* view, QObject* parent) : QValidator(parent), view_(view) {}

    State validate(QString& input, int&) const override
    {
        if (const auto why = EntryRefusal(input, true)) {
            emit view_->message(*why);
            return Invalid;
        }
        return Acceptable;
    }

private:
    TableView* view_;
};

// The editor of one cell. A block pasted into it (text with tabs or line
// breaks) goes into the table's cells from this one, as a spreadsheet does.
class CellEditor : public QLineEdit {
public:
    CellEditor(TableView* view, QWidget* parent) : QLineEdit(parent), view_(view)
    {
        setObjectName(QStringLiteral("CellEditor"));
        setFrame(false);
        setValidator(new CellValidator(view, this));
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Paste)) {
            const QString text = QApplication::clipboard()->text();
            if (std::any_of(text.begin(), text.end(), [](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; })) {
                view_->pasteBlockFromEditor(this, text);
                return;
            }
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    TableView* view_;
};

class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(TableView* view) : QStyledItemDelegate(view), view_(view) {}

    // A cell that the live check refuses gets a red corner, as spreadsheets
    // mark a cell with a note; its tooltip says why.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (index.data(TableModel::RefusalRole).isNull())
            return;
        const QRect cell = option.rect;
        const int size = std::clamp(cell.height() / 2, 4, 10);  // pixels along each edge of the corner
        const QPoint corner = cell.topRight();
        const QPolygon triangle({corner - QPoint(size, 0), corner, corner + QPoint(0, size)});
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(kRefusedCorner);
        painter->drawPolygon(triangle);
        painter->restore();
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString tip = view_->cellToolTip(index);
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), tip, view, option.rect);
        return true;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return new CellEditor(view_, parent);
    }

protected:
    // Ctrl+Enter fills the selection with the typed text; the delegate's own
    // filter would commit it to its one cell, as it does for Enter.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            auto* editor = dynamic_cast<CellEditor*>(object);
            if (editor && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & Qt::ControlModifier)) {
                view_->fillFromEditor(editor, editor->text());
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TableView* view_;
};

QString Latin1(std::string_view bytes)
{
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

std::string Bytes(const QString& text)
{
    return text.toLatin1().toStdString();
}

}  // namespace

TableView::TableView(QWidget* parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("TableView"));
    header_ = new TableHeader(this);
    setHorizontalHeader(header_);
    connect(header_, &TableHeader::sortRequested, this, &TableView::sortRequested);
    setWordWrap(false);
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Fixed row heights: a view of a million rows never measures them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(true);
}

void TableView::setTableModel(TableModel* model)
{
    model_ = model;
    setModel(model);
}

void TableView::setSelectionModel(QItemSelectionModel* selection)
{
    QTableView::setSelectionModel(selection);
    header_->followSelection(selectionModel());
}

TableView::RowsInSight TableView::rowsInSight() const
{
    if (!model_)
        return {};
    const int firstRow = std::max(0, rowAt(0));
    const int rowsShown = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) + 1);
    return {firstRow, std::min(model_->rowCount() - 1, firstRow + rowsShown), model_->columnCount()};
}

void TableView::fitColumns()
{
    if (!model_ || model_->columnCount() == 0)
        return;
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    const RowsInSight rows = rowsInSight();
    const QFontMetrics cell = fontMetrics();
    const QFontMetrics header = horizontalHeader()->fontMetrics();
    for (int column = 0; column < model_->columnCount(); ++column) {
        int width = header.horizontalAdvance(model_->columnName(column));
        for (int row = rows.first; row <= rows.last; ++row)
            width = std::max(
                width, cell.horizontalAdvance(model_->data(model_->index(row, column), Qt::DisplayRole).toString()));
        setColumnWidth(column, std::min(width, kMaxFittedWidth) + kCellPadding);
    }
}

int TableView::sizeHintForColumn(int column) const
{
    // The rows in sight only, measured as text: quick however long the table.
    if (!model_ || column < 0 || column >= model_->columnCount() || model_->rowCount() == 0)
        return -1;
    const int first = std::max(0, rowAt(0));
    const int shown = rowAt(viewport()->height() - 1);
    const int last = shown < 0 ? model_->rowCount() - 1 : shown;
    const QFontMetrics metrics = fontMetrics();
    int width = 0;
    for (int row = first; row <= last; ++row)
        width = std::max(
            width, metrics.horizontalAdvance(model_->data(model_->index(row, column), Qt::DisplayRole).toString()));
    return width + kCellPadding;
}

QString TableView::cellToolTip(const QModelIndex& index) const
{
    const QString marked = index.data(Qt::ToolTipRole).toString();
    const QString text = index.data(Qt::DisplayRole).toString();
    // The text's room in the cell: the column less the margins item views draw text within.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const bool cut =
        !text.isEmpty() && fontMetrics().horizontalAdvance(text) > columnWidth(index.column()) - 2 * margin;
    if (!cut)
        return marked;
    return marked.isEmpty() ? text : marked + QStringLiteral("\n\n") + text;
}

void TableView::goToCell(int row, int column)
{
    if (!model_ || row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex index = model_->index(row, std::clamp(column, 0, std::max(0, model_->columnCount() - 1)));
    setCurrentIndex(index);
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void TableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    if (frozenWidth_ <= 0 || !index.isValid() || index.column() < 0 || isColumnHidden(index.column()))
        return;
    // A column under the frozen ones is scrolled out from beneath them; a
    // frozen column itself is always in sight.
    const QRect cell = visualRect(index);
    const int frozenColumns = [this] {
        int width = 0;
        int column = 0;
        while (column < (model_ ? model_->columnCount() : 0) && width < frozenWidth_)
            width += columnWidth(column++);
        return column;
    }();
    if (index.column() >= frozenColumns && cell.left() < frozenWidth_)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (frozenWidth_ - cell.left()));
}

QRect TableView::selectedRect() const
{
    // From the selection's ranges: a selected table of a million cells is a few ranges, not a million indexes.
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty()) {
        const QModelIndex current = currentIndex();
        return current.isValid() ? QRect(current.column(), current.row(), 1, 1) : QRect();
    }
    QRect rect;
    for (const QItemSelectionRange& range : selection)
        rect |= QRect(QPoint(range.left(), range.top()), QPoint(range.right(), range.bottom()));
    return rect;
}

quillory::RunSelection TableView::selectedRuns(bool withCurrent) const
{
    // From the selection's ranges: a selected table of a million rows is one
    // run, never a million entries.
    std::vector<quillory::RowRange> ranges;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        ranges.push_back({range.top(), range.bottom(), range.left(), range.right()});
    const QModelIndex current = currentIndex();
    if (current.isValid() && (withCurrent || ranges.empty()))
        ranges.push_back({current.row(), current.row(), current.column(), current.column()});
    if (const std::vector<int>* shown = model_->shownBlocks())
        return quillory::RunsOfShownRows(ranges, *shown);
    return quillory::RunsOfRows(ranges, model_->firstRowBlock());
}

bool TableView::refuseReadOnly()
{
    if (!model_ || !model_->isReadOnly())
        return false;
    emit message(QStringLiteral("This table is read-only: %1")
                     .arg(QString::fromStdString(model_->layout()->read_back_refusal.value_or(""))));
    return true;
}

bool TableView::apply(std::vector<quillory::TableDocument::Change> changes)
{
    if (refuseReadOnly())
        return false;
    return model_->document()->Edit(std::move(changes), quillory::TableDocument::Origin::Table);
}

bool TableView::applyCounted(std::vector<quillory::TableDocument::CountedChange> changes)
{
    if (refuseReadOnly())
        return false;
    return model_->document()->EditCounted(std::move(changes), quillory::TableDocument::Origin::Table);
}

void TableView::copySelection()
{
    const QRect rect = selectedRect();
    if (!model_ || rect.isEmpty())
        return;
    quillory::CellBlock block;
    for (int row = rect.top(); row <= rect.bottom(); ++row) {
        std::vector<std::string>& cells = block.emplace_back();
        const std::string_view text = model_->document()->Block(model_->blockOfRow(row));
        for (int column = rect.left(); column <= rect.right(); ++column)
            cells.emplace_back(quillory::CellOf(text, column).value_or(std::string_view()));
    }
    QApplication::clipboard()->setText(Latin1(quillory::FormatCellBlock(block)));
}

void TableView::cutSelection()
{
    copySelection();
    clearSelection();
}

void TableView::pasteClipboard()
{
    pasteText(QApplication::clipboard()->text());
}

bool TableView::pasteText(const QString& text)
{
    if (!model_ || text.isEmpty() || refuseReadOnly())
        return false;
    if (const auto why = EntryRefusal(text, false)) {
        emit message(*why);
        return false;
    }
    const quillory::CellBlock cells = quillory::ParseCellBlock(Bytes(text));
    const QRect rect = selectedRect();
    // One value into a selection of several cells fills them all.
    if (cells.size() == 1 && cells[0].size() == 1 && rect.width() * rect.height() > 1)
        return fillSelection(Latin1(cells[0][0]));
    const int top = rect.isEmpty() ? 0 : rect.top();
    const int left = rect.isEmpty() ? 0 : rect.left();
    if (model_->hasRowOrder()) {
        // The block goes into the rows as shown; rows beyond the last shown one are added at the end.
        std::vector<int> blocks;
        for (int row = top; row < std::min(model_->rowCount(), top + int(cells.size())); ++row)
            blocks.push_back(model_->blockOfRow(row));
        apply(quillory::PasteIntoBlocks(*model_->document(), blocks, left, cells));
    } else {
        apply(quillory::PasteChanges(*model_->document(), model_->blockOfRow(top), left, cells));
    }

    const QModelIndex first = model_->index(top, left);
    const QModelIndex last = model_->index(std::min(model_->rowCount() - 1, top + int(cells.size()) - 1),
                                           std::min(model_->columnCount() - 1, left + quillory::BlockWidth(cells) - 1));
    selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
    return true;
}

bool TableView::fillSelection(const QString& text)
{
    if (!model_ || refuseReadOnly())
        return false;
    if (const auto why = EntryRefusal(text, true)) {
        emit message(*why);
        return false;
    }
    applyCounted(quillory::FillCountedChanges(*model_->document(), selectedRuns(true), Bytes(text)));
    return true;
}

void TableView::fillDown()
{
    if (!model_)
        return;
    // In a sorted view the first row is the top one as shown.
    std::vector<int> shown;
    if (model_->hasRowOrder()) {
        std::vector<int> rows;
        for (const QItemSelectionRange& range : selectionModel()->selection())
            for (int row = range.top(); row <= range.bottom(); ++row)
                rows.push_back(row);
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        for (int row : rows)
            shown.push_back(model_->blockOfRow(row));
    }
    applyCounted(quillory::FillDownCountedChanges(*model_->document(), selectedRuns(false), shown));
}

void TableView::pasteBlockFromEditor(QWidget* editor, const QString& text)
{
    // The cell's unfinished edit is dropped: the block replaces it.
    QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    pasteText(text);
    setFocus();
}

void TableView::fillFromEditor(QWidget* editor, const QString& text)
{
    // The editor's own commit is dropped: the fill writes its cell with the others, in one step.
    QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    fillSelection(text);
    setFocus();
}

void TableView::clearSelection()
{
    if (!model_)
        return;
    if (refuseReadOnly())
        return;
    model_->document()->EditCounted(quillory::ClearCountedChanges(*model_->document(), selectedRuns(false)),
                                    quillory::TableDocument::Origin::Table);
}

bool TableView::event(QEvent* event)
{
    // Ctrl+Tab switches the editor's views: leave it to the window's shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ControlModifier))
            return false;
    }
    return QTableView::event(event);
}

void TableView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cutSelection();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteClipboard();
        return;
    }
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        clearSelection();
        return;
    }

    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        const QModelIndex current = currentIndex();
        const int step = (event->modifiers() & Qt::ShiftModifier) ? -1 : 1;
        if (current.isValid())
            goToCell(std::clamp(current.row() + step, 0, model_->rowCount() - 1), current.column());
        return;
    }
    if (!event->text().isEmpty() && event->text().at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier) &&
        refuseReadOnly())
        return;
    // Typing that the table cannot hold never opens the cell.
    if (!event->text().isEmpty() && event->text().at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier))
        if (const auto why = EntryRefusal(event->text(), true)) {
            emit message(*why);
            return;
        }
    QTableView::keyPressEvent(event);
}

void TableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    // Enter commits and moves down, as in a spreadsheet.
    if (hint == QAbstractItemDelegate::SubmitModelCache) {
        const QModelIndex current = currentIndex();
        if (current.isValid())
            goToCell(std::min(current.row() + 1, model_->rowCount() - 1), current.column());
    }
}
