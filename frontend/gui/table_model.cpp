// Cells are found by counting tabs from the start of the block each time they
// are asked for; a view asks only for the rows on screen.
#include "table_model.h"

#include <QBrush>
#include <QColor>
#include <QString>

#include <algorithm>
#include <utility>

#include "cell_check.h"
#include "table_cells.h"

namespace {

QString Latin1(std::string_view bytes)
{
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

// A row whose cells do not match the header: a light red that keeps the text readable.
const QColor kRaggedRow(255, 224, 224);
// The cell of the check's error.
const QColor kNotedCell(255, 160, 160);

}  // namespace

TableModel::TableModel(DocumentSignals* document, QObject* parent)
    : QAbstractTableModel(parent), document_(document->document())
{
    connect(document, &DocumentSignals::reset, this, &TableModel::onReset);
    connect(document, &DocumentSignals::blocksReplaced, this, &TableModel::onBlocksReplaced);
    recount();
}

void TableModel::setLayout(std::optional<quillory::TableLayout> layout, std::optional<Counts> counts)
{
    coming_ = Coming{std::move(layout), std::move(counts)};
}

void TableModel::setNote(int row, int column, const QString& text)
{
    clearNote();
    note_ = {row, column, text};
    emit dataChanged(index(row, column), index(row, column));
}

void TableModel::clearNote()
{
    const Note old = std::exchange(note_, Note());
    if (old.row >= 0 && old.row < rowCount())
        emit dataChanged(index(old.row, old.column), index(old.row, old.column));
}

void TableModel::onReset()
{
    note_ = Note();
    const bool ordered = order_.has_value();
    beginResetModel();
    order_.reset();
    if (coming_) {
        layout_ = std::move(coming_->layout);
        if (coming_->counts) {
            columns_ = coming_->counts->columns;
            emptyBlocks_ = std::move(coming_->counts->emptyBlocks);
        } else {
            recount();
        }
        coming_.reset();
        countHeader();
    } else {
        recount();
    }
    endResetModel();
    if (ordered)
        emit rowOrderDropped();
}

void TableModel::setRowOrder(std::optional<quillory::RowOrder> order)
{
    note_ = Note();
    beginResetModel();
    order_ = std::move(order);
    endResetModel();
}

int TableModel::blockOfRow(int row) const
{
    return order_ ? order_->BlockAt(row) : row + headerBlocks();
}

int TableModel::rowOfBlock(int block) const
{
    return order_ ? order_->RowOf(block) : block - headerBlocks();
}

int TableModel::allRows() const
{
    return std::max(0, document_->LineCount() - headerBlocks());
}

namespace {

// `block(k)` is the text of block k, for k in [first, last).
template <typename Block>
TableModel::Counts CountBlocks(int first, int last, int headerBlocks, Block&& block)
{
    TableModel::Counts counts;
    for (int k = first; k < last; ++k) {
        const std::string_view text = block(k);
        counts.columns = std::max(counts.columns, quillory::CellCount(text));
        if (text.empty() && k >= headerBlocks)
            counts.emptyBlocks.push_back(k);
    }
    return counts;
}

}  // namespace

TableModel::Counts TableModel::countLines(const quillory::BlockList& lines,
                                          const std::optional<quillory::TableLayout>& layout, std::size_t parts,
                                          const RunAtOnce& run)
{
    // The document's lines are these lines: an empty last one gets an empty
    // block after it, which is no line.
    const int count = int(lines.size());
    const int headerBlocks = layout && layout->header ? 1 : 0;
    const auto block = [&lines](int k) { return lines[std::size_t(k)].View(); };
    if (!run || quillory::RangeCount(std::size_t(count), parts) == 1)
        return CountBlocks(0, count, headerBlocks, block);
    std::vector<Counts> found(quillory::RangeCount(std::size_t(count), parts));
    quillory::RunInRanges(std::size_t(count), parts, run, [&](std::size_t k, std::size_t first, std::size_t last) {
        found[k] = CountBlocks(int(first), int(last), headerBlocks, block);
    });
    // The ranges follow one another, so their empty blocks join in order.
    Counts counts;
    std::size_t empty = 0;
    for (const Counts& range : found)
        empty += range.emptyBlocks.size();
    counts.emptyBlocks.reserve(empty);
    for (const Counts& range : found) {
        counts.columns = std::max(counts.columns, range.columns);
        counts.emptyBlocks.insert(counts.emptyBlocks.end(), range.emptyBlocks.begin(), range.emptyBlocks.end());
    }
    return counts;
}

void TableModel::recount()
{
    Counts counts =
        CountBlocks(0, document_->LineCount(), headerBlocks(), [this](int k) { return document_->Block(k); });
    columns_ = counts.columns;
    emptyBlocks_ = std::move(counts.emptyBlocks);
    countHeader();
}

void TableModel::countHeader()
{
    headerCells_ = document_->LineCount() > 0 ? quillory::CellCount(document_->Block(0)) : 0;
}

void TableModel::onBlocksReplaced(int first, int removed, int inserted, quillory::TableDocument::Origin origin)
{
    // Blocks before `first` keep their rows; an edit of the header line or a
    // change in the number of blocks moves everything after it.
    const int rowsBefore = rowCount();
    const int columnsBefore = columns_;
    if (first == 0)
        countHeader();
    if (note_.row >= 0 && blockOfRow(note_.row) >= first &&
        (removed != inserted || blockOfRow(note_.row) < first + removed))
        note_ = Note();
    // The empty lines among the replaced blocks are looked at again; those
    // after them move by the change in the number of blocks. An edit of many
    // rows is many changes, so this stays within the change.
    const int lines = document_->LineCount();
    const auto from = std::lower_bound(emptyBlocks_.begin(), emptyBlocks_.end(), first);
    const auto to = std::lower_bound(from, emptyBlocks_.end(), first + removed);
    for (auto after = to; after != emptyBlocks_.end(); ++after)
        *after += inserted - removed;
    std::vector<int> found;
    for (int block = std::max(first, headerBlocks()); block < std::min(first + inserted, lines); ++block)
        if (document_->Block(block).empty())
            found.push_back(block);
    const auto at = emptyBlocks_.erase(from, to);
    emptyBlocks_.insert(at, found.begin(), found.end());
    // The block that ended the text may have become a line, or a line the end.
    while (!emptyBlocks_.empty() && emptyBlocks_.back() >= lines)
        emptyBlocks_.pop_back();
    if (lines > 0 && lines - 1 >= first + inserted && lines - 1 >= headerBlocks() &&
        document_->Block(lines - 1).empty() && (emptyBlocks_.empty() || emptyBlocks_.back() != lines - 1))
        emptyBlocks_.push_back(lines - 1);
    // Blocks that come back by undo or redo were counted when they first came
    // in, and the count never shrinks until a new table: a whole table undone
    // is not read again.
    // A block of n bytes has at most n + 1 cells: most rows of an edit are not
    // read at all to see that they add no column.
    if (origin != quillory::TableDocument::Origin::History)
        for (int block = first; block < std::min(first + inserted, lines); ++block)
            if (const std::string_view text = document_->Block(block); text.size() >= std::size_t(columns_))
                columns_ = std::max(columns_, quillory::CellCount(text));
    if (order_) {
        order_->BlocksReplaced(*document_, first, removed, inserted);
        onOrderedBlocksReplaced(first, removed, inserted, rowsBefore, columnsBefore);
        return;
    }

    if (removed != inserted || (hasHeader() && first == 0) || columns_ != columnsBefore) {
        // Rows appear or vanish at the end as far as a view is concerned; the
        // ones after the change are told to repaint.
        const int rows = announceShape(first, rowsBefore, columnsBefore);
        const int firstRow = std::max(0, rowOfBlock(first));
        if (rows > firstRow) {
            emit dataChanged(index(firstRow, 0), index(rows - 1, columns_ - 1));
            emit headerDataChanged(Qt::Vertical, firstRow, rows - 1);
        }
        return;
    }
    const int firstRow = std::max(0, rowOfBlock(first));
    const int lastRow = std::min(rowCount() - 1, rowOfBlock(first + inserted - 1));
    if (lastRow >= firstRow && columns_ > 0)
        emit dataChanged(index(firstRow, 0), index(lastRow, columns_ - 1));
}

// Tells the views of rows and columns that appeared or vanished at the end,
// and of a header line that changed; returns the rows there are now.
int TableModel::announceShape(int first, int rowsBefore, int columnsBefore)
{
    const int rows = rowCount();
    if (rows > rowsBefore) {
        beginInsertRows({}, rowsBefore, rows - 1);
        endInsertRows();
    } else if (rows < rowsBefore) {
        beginRemoveRows({}, rows, rowsBefore - 1);
        endRemoveRows();
    }
    if (columns_ > columnsBefore) {
        beginInsertColumns({}, columnsBefore, columns_ - 1);
        endInsertColumns();
    }
    if (hasHeader() && first == 0)
        emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
    return rows;
}

void TableModel::onOrderedBlocksReplaced(int first, int removed, int inserted, int rowsBefore, int columnsBefore)
{
    // The rows a sorted or filtered view shows are scattered over the
    // document: a change of a few blocks repaints their rows, one of many
    // (or of the number of rows) repaints every row.
    constexpr int kRowsRepaintedOneByOne = 256;
    const int rows = announceShape(first, rowsBefore, columnsBefore);
    if (rows == 0 || columns_ == 0)
        return;
    if (removed != inserted || inserted > kRowsRepaintedOneByOne) {
        emit dataChanged(index(0, 0), index(rows - 1, columns_ - 1));
        emit headerDataChanged(Qt::Vertical, 0, rows - 1);
        return;
    }
    for (int block = first; block < first + inserted; ++block) {
        const int row = rowOfBlock(block);
        if (row >= 0 && row < rows)
            emit dataChanged(index(row, 0), index(row, columns_ - 1));
    }
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return order_ ? order_->Rows() : allRows();
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return std::max(columns_, expectedCells());
}

int TableModel::expectedCells() const
{
    if (hasHeader() && document_->LineCount() > 0)
        return headerCells_;
    return layout_ ? layout_->cells : 0;
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    // Rows may be asked for while a view hears of their removal.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const std::string_view block = document_->Block(blockOfRow(index.row()));
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const auto cell = quillory::CellOf(block, index.column());
        return cell ? Latin1(*cell) : QString();
    }
    case RefusalRole: {
        const auto why = refusal(index.row(), index.column());
        return why ? QVariant(Latin1(*why)) : QVariant();
    }
    case Qt::BackgroundRole:
    case Qt::ToolTipRole: {
        if (index.row() == note_.row && index.column() == note_.column)
            return role == Qt::ToolTipRole ? QVariant(note_.text) : QVariant(QBrush(kNotedCell));
        // A refused cell has its red corner (drawn by the view) and its reason as tooltip.
        if (role == Qt::ToolTipRole)
            if (const auto why = refusal(index.row(), index.column()))
                return Latin1(*why);
        const int expected = expectedCells();
        const int cells = quillory::CellCount(block);
        if (expected == 0 || block.empty() || cells == expected)
            return {};
        if (role == Qt::BackgroundRole)
            return QBrush(kRaggedRow);
        return hasHeader() ? QStringLiteral("%1 cells, header has %2").arg(cells).arg(expected)
                           : QStringLiteral("%1 cells, the definition has %2").arg(cells).arg(expected);
    }
    default:
        return {};
    }
}

std::optional<std::string> TableModel::refusal(int row, int column) const
{
    if (!layout_ || isReadOnly() || row < 0 || row >= rowCount())
        return std::nullopt;
    const std::string_view block = document_->Block(blockOfRow(row));
    if (block.empty())
        return std::nullopt;  // an empty line is no row to qxasm
    return quillory::CellRefusal(*layout_, block, column);
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount() || isReadOnly())
        return false;
    const QByteArray bytes = value.toString().toLatin1();
    const int block = blockOfRow(index.row());
    const auto current = quillory::CellOf(document_->Block(block), index.column());
    const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
    // An unchanged cell that does not exist yet stays absent: no padding tabs.
    if ((current && *current == text) || (!current && text.empty()))
        return true;
    document_->ReplaceBlock(block, quillory::WithCell(document_->Block(block), index.column(), text),
                            quillory::TableDocument::Origin::Table);
    return true;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole)
            return columnName(section);
        if (role == Qt::ToolTipRole) {
            if (const quillory::TableField* field = fieldOfColumn(section))
                return QStringLiteral("%1 %2").arg(QString::fromStdString(field->type),
                                                   QString::fromStdString(field->name));
        }
        return {};
    }
    if (section >= rowCount())
        return {};
    if (role == Qt::DisplayRole) {
        const auto number = dataRowNumber(section);
        return number ? QString::number(*number) : QString();
    }
    if (role == Qt::ToolTipRole)
        return QStringLiteral("Line %1").arg(blockOfRow(section) + 1);
    return {};
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isReadOnly())
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

std::optional<int> TableModel::dataRowNumber(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    const int block = blockOfRow(row);
    const auto empties = std::lower_bound(emptyBlocks_.begin(), emptyBlocks_.end(), block);
    if (empties != emptyBlocks_.end() && *empties == block)
        return std::nullopt;
    return block - headerBlocks() - int(empties - emptyBlocks_.begin());
}

std::optional<int> TableModel::blockOfDataRow(int number) const
{
    if (number < 0)
        return std::nullopt;
    // Each empty line before the row moves it one block further down.
    int block = number + headerBlocks();
    for (int empty : emptyBlocks_) {
        if (empty <= block)
            ++block;
        else
            break;
    }
    if (block >= document_->LineCount())
        return std::nullopt;
    return block;
}

std::optional<int> TableModel::rowOfDataRow(int number) const
{
    const auto block = blockOfDataRow(number);
    if (!block || rowOfBlock(*block) < 0)
        return std::nullopt;
    return rowOfBlock(*block);
}

QString TableModel::columnName(int column) const
{
    if (hasHeader() && document_->LineCount() > 0)
        if (const auto cell = quillory::CellOf(document_->Block(0), column))
            return Latin1(*cell);
    return QString::number(column + 1);
}

const quillory::TableField* TableModel::fieldOfColumn(int column) const
{
    return layout_ && !isReadOnly() ? layout_->FieldAtCell(column) : nullptr;
}
