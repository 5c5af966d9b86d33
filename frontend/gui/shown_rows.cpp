// Every change of the keys or the filter orders the rows afresh from the
// document and keeps the current cell on its row where the row stays shown.
#include "shown_rows.h"

#include <QHeaderView>

#include <algorithm>
#include <variant>

#include "table_model.h"
#include "table_view.h"

ShownRows::ShownRows(TableModel* model, TableView* view, QObject* parent) : QObject(parent), model_(model), view_(view)
{
    // When the model gives up its row order, dropped() clears the keys and the filter too, so
    // neither describes an order that is gone.
    connect(model_, &TableModel::rowOrderDropped, this, &ShownRows::dropped);
}

quillory::CellKind ShownRows::kindOf(int column) const
{
    // With no layout, or with a read-only table, KindOfColumn gets a null layout and decides the
    // kind without one.
    const auto& layout = model_->layout();
    return quillory::KindOfColumn(layout && !model_->isReadOnly() ? &*layout : nullptr, column);
}

void ShownRows::sortBy(int column, bool addKey)
{
    if (column < 0 || column >= model_->columnCount())
        return;
    const auto key =
        std::find_if(keys_.begin(), keys_.end(), [column](const quillory::SortKey& k) { return k.column == column; });
    // With keys on columns 2 and 5, adding 5 turns it round in second place, while a plain sort by
    // 5 leaves it as the only key, ascending again. A second plain sort by 5 then makes it
    // descending.
    if (addKey && key != keys_.end())
        key->descending = !key->descending;
    else if (addKey)
        keys_.push_back({column, false, kindOf(column)});
    else if (keys_.size() == 1 && key == keys_.begin())
        key->descending = !key->descending;
    else
        keys_ = {{column, false, kindOf(column)}};
    apply();
}

void ShownRows::clearSort()
{
    keys_.clear();
    apply();
}

std::optional<QString> ShownRows::setFilter(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        filterText_.clear();
        filter_.reset();
        apply();
        return std::nullopt;
    }
    // This must come before toLatin1() below, which cannot carry such a character and would alter
    // the text searched for. U+00FF passes, U+0100 is refused.
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return QStringLiteral("The filter holds '%1', which no cell of the table can hold.").arg(c);
    // Both lists run parallel to the columns: entry 3 of each describes column 3.
    std::vector<std::string> names;
    std::vector<quillory::CellKind> kinds;
    for (int column = 0; column < model_->columnCount(); ++column) {
        names.push_back(model_->columnName(column).toLatin1().toStdString());
        kinds.push_back(kindOf(column));
    }
    auto parsed = quillory::ParseRowFilter(text.toLatin1().toStdString(), names, kinds);
    // Returning before filter_ and filterText_ are touched keeps the earlier filter in force, its
    // text still matching it.
    if (const auto* error = std::get_if<std::string>(&parsed))
        return QString::fromLatin1(error->data(), qsizetype(error->size()));
    filter_ = std::get<quillory::RowFilter>(std::move(parsed));
    filterText_ = text;
    apply();
    return std::nullopt;
}

void ShownRows::liftFilter()
{
    if (!filter_)
        return;
    filter_.reset();
    filterText_.clear();
    apply();
}

void ShownRows::apply()
{
    // The current cell is remembered by its block, since its row number may mean another row once
    // the order is set; so it is read first.
    const QModelIndex current = view_->currentIndex();
    const int block = current.isValid() ? model_->blockOfRow(current.row()) : -1;
    const int column = current.isValid() ? current.column() : 0;
    const int firstLine = model_->firstRowBlock();
    if (keys_.empty() && !filter_)
        model_->setRowOrder(std::nullopt);
    else
        model_->setRowOrder(quillory::RowOrder(
            quillory::OrderRows(*model_->document(), firstLine, keys_, filter_ ? &*filter_ : nullptr),
            *model_->document(), firstLine));
    QHeaderView* header = view_->horizontalHeader();
    // The header marks one column, so just the first key shows there; summary() names the rest.
    header->setSortIndicatorShown(!keys_.empty());
    if (keys_.empty())
        header->setSortIndicator(-1, Qt::AscendingOrder);
    else
        header->setSortIndicator(keys_.front().column,
                                 keys_.front().descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // A current row that the filter hides gives way to the first shown row, same column. With no
    // current cell, that is row 0, column 0; with no rows, the view is not moved.
    const int row = block >= 0 ? model_->rowOfBlock(block) : -1;
    if (row >= 0)
        view_->goToCell(row, column);
    else if (model_->rowCount() > 0)
        view_->goToCell(0, column);
    // Sent last, so that listeners find the new order, filter text and current cell in place.
    emit changed();
}

void ShownRows::dropped()
{
    // A new table: its columns are others, so are its keys.
    keys_.clear();
    filter_.reset();
    filterText_.clear();
    view_->horizontalHeader()->setSortIndicatorShown(false);
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    emit changed();
}

QString ShownRows::summary() const
{
    QStringList parts;
    if (filter_)
        parts << QStringLiteral("Showing %L1 of %L2 rows").arg(model_->rowCount()).arg(model_->allRows());
    if (!keys_.empty()) {
        QStringList keys;
        for (const quillory::SortKey& key : keys_)
            keys << model_->columnName(key.column) +
                        (key.descending ? QStringLiteral(" (descending)") : QStringLiteral(" (ascending)"));
        parts << QStringLiteral("sorted by ") + keys.join(QStringLiteral(", then "));
    }
    if (parts.isEmpty())
        return QStringLiteral("All rows in saved order");
    QString text = parts.join(QStringLiteral("  |  "));
    // Changes something when sorting is the only part: "sorted by name (ascending)" becomes
    // "Sorted by name (ascending)". The return above ensures there is a first character.
    text[0] = text[0].toUpper();
    return text;
}
