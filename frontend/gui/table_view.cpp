// Editing keys and the clipboard of the Table view. Every multi-cell change
// (paste, delete) is one document edit, so one undo takes it back.
#include "table_view.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QValidator>

#include <algorithm>
#include <map>

#include "entry_check.h"
#include "table_model.h"

namespace {

constexpr int kMaxFittedWidth = 320;  // pixels: a long text cell does not push its neighbours off screen
constexpr int kCellPadding = 12;      // pixels beside the text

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

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return new CellEditor(view_, parent);
    }

private:
    TableView* view_;
};

// Rows by CR LF, LF or CR; a final break ends the last row rather than adding an empty one.
QStringList Rows(const QString& text)
{
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(u'\r', u'\n');
    if (normal.endsWith(u'\n'))
        normal.chop(1);
    return normal.split(u'\n');
}

// Spreadsheets put a cell that holds a double quote in quotes, its own
// quotes doubled, when they copy it as text, and read it back the same way;
// so do the Table view's copy and paste, and a cell comes back as it went.
QString QuotedCell(const QString& cell)
{
    if (!cell.contains(u'"'))
        return cell;
    QString quoted = cell;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString UnquotedCell(const QString& field)
{
    if (field.size() < 2 || !field.startsWith(u'"') || !field.endsWith(u'"'))
        return field;
    const QString inner = field.mid(1, field.size() - 2);
    // Only a well-formed quoted cell: every quote inside doubled.
    QString cell;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == u'"') {
            if (i + 1 >= inner.size() || inner[i + 1] != u'"')
                return field;
            ++i;
        }
        cell += inner[i];
    }
    return cell;
}

}  // namespace

TableView::TableView(QWidget* parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("TableView"));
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

void TableView::fitColumns()
{
    if (!model_ || model_->columnCount() == 0)
        return;
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    const int firstRow = std::max(0, rowAt(0));
    const int rowsShown = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) + 1);
    const int lastRow = std::min(model_->rowCount() - 1, firstRow + rowsShown);
    const QFontMetrics cell = fontMetrics();
    const QFontMetrics header = horizontalHeader()->fontMetrics();
    for (int column = 0; column < model_->columnCount(); ++column) {
        int width = header.horizontalAdvance(model_->columnName(column));
        for (int row = firstRow; row <= lastRow; ++row)
            width = std::max(
                width, cell.horizontalAdvance(model_->data(model_->index(row, column), Qt::DisplayRole).toString()));
        setColumnWidth(column, std::min(width, kMaxFittedWidth) + kCellPadding);
    }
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

void TableView::copySelection()
{
    const QRect rect = selectedRect();
    if (!model_ || rect.isEmpty())
        return;
    QStringList rows;
    for (int row = rect.top(); row <= rect.bottom(); ++row) {
        QStringList cells;
        for (int column = rect.left(); column <= rect.right(); ++column)
            cells << QuotedCell(model_->data(model_->index(row, column), Qt::DisplayRole).toString());
        rows << cells.join(u'\t');
    }
    QString text = rows.join(u'\n');
    if (rows.size() > 1)
        text += u'\n';  // as spreadsheets copy a block
    QApplication::clipboard()->setText(text);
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
    if (!model_ || text.isEmpty())
        return false;
    if (const auto why = EntryRefusal(text, false)) {
        emit message(*why);
        return false;
    }
    const QModelIndex current = currentIndex();
    const int top = current.isValid() ? current.row() : 0;
    const int left = current.isValid() ? current.column() : 0;
    const QStringList rows = Rows(text);
    TableDocument* document = model_->document();

    // One change over the pasted rows' blocks, or to the document's end when
    // the paste adds rows there; the text's final break stays its last block.
    const int firstBlock = model_->blockOfRow(top);
    const int lines = document->lineCount();
    const bool grows = firstBlock + int(rows.size()) > lines;
    const int stop = grows ? document->blockCount() : firstBlock + int(rows.size());
    // Nothing after a header without a break: its block is kept and rows follow it.
    const int start = std::min(firstBlock, document->blockCount() - 1);
    TableDocument::Change change;
    change.first = start;
    for (int block = start; block < stop; ++block)
        change.removed.push_back(document->block(block));
    std::vector<std::string> working(change.removed.begin(),
                                     change.removed.begin() + std::max(0, std::min(stop, lines) - start));
    const std::size_t offset = std::size_t(firstBlock - start);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (offset + std::size_t(r) >= working.size())
            working.resize(offset + std::size_t(r) + 1);
        std::string& block = working[offset + std::size_t(r)];
        const QStringList cells = rows[r].split(u'\t');
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const QByteArray bytes = UnquotedCell(cells[c]).toLatin1();
            // A cell that does not exist and stays empty adds no tabs.
            if (!CellOf(block, left + int(c)) && bytes.isEmpty())
                continue;
            block = TableModel::WithCell(block, left + int(c),
                                         std::string_view(bytes.constData(), std::size_t(bytes.size())));
        }
    }
    if (grows && lines < document->blockCount())
        working.emplace_back();
    change.inserted = std::move(working);
    document->edit({std::move(change)}, TableDocument::Origin::Table);

    qsizetype width = 0;
    for (const QString& row : rows)
        width = std::max(width, row.count(u'\t') + 1);
    const QModelIndex first = model_->index(top, left);
    const QModelIndex last = model_->index(std::min(model_->rowCount() - 1, top + int(rows.size()) - 1),
                                           std::min(model_->columnCount() - 1, left + int(width) - 1));
    selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
    return true;
}

void TableView::pasteBlockFromEditor(QWidget* editor, const QString& text)
{
    // The cell's unfinished edit is dropped: the block replaces it.
    QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    pasteText(text);
    setFocus();
}

void TableView::clearSelection()
{
    if (!model_)
        return;
    std::map<int, std::vector<std::pair<int, int>>> columnsByRow;  // row: column spans, first to last
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            columnsByRow[row].emplace_back(range.left(), range.right());
    if (columnsByRow.empty() && currentIndex().isValid())
        columnsByRow[currentIndex().row()].emplace_back(currentIndex().column(), currentIndex().column());
    TableDocument* document = model_->document();
    std::vector<TableDocument::Change> changes;
    for (const auto& [row, spans] : columnsByRow) {
        const int block = model_->blockOfRow(row);
        const std::string& before = document->block(block);
        // One pass over the row, its tabs kept: a cell in a span is left out.
        std::string text;
        text.reserve(before.size());
        int column = 0;
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = std::min(before.find('\t', start), before.size());
            const bool emptied = std::any_of(spans.begin(), spans.end(), [column](const auto& span) {
                return column >= span.first && column <= span.second;
            });
            if (!emptied)
                text.append(before, start, end - start);
            if (end == before.size())
                break;
            text += '\t';
            start = end + 1;
            ++column;
        }
        changes.push_back({block, {before}, {std::move(text)}});
    }
    document->edit(std::move(changes), TableDocument::Origin::Table);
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
