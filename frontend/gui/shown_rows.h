// Which rows the Table view shows, and in which order: the sort keys chosen
// on the column header and the filter typed in the filter bar, applied to
// the model as a row order. The document and its saved order never change.
#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

#include "row_filter.h"
#include "row_order.h"

class TableModel;
class TableView;

class ShownRows : public QObject {
    Q_OBJECT
public:
    ShownRows(TableModel* model, TableView* view, QObject* parent = nullptr);

    // Sorts by `column`: ascending, or the other way when it is the only key
    // already. `addKey`: the column becomes the next key (or, if it is one,
    // that key turns round).
    void sortBy(int column, bool addKey);
    void clearSort();
    // Reads and applies the filter bar's text; an empty text shows every
    // row. Nothing, or why the text cannot be read (the view is unchanged).
    std::optional<QString> setFilter(const QString& text);
    // Shows every row again, sorted as before.
    void liftFilter();

    bool isFiltered() const { return filter_.has_value(); }
    bool isSorted() const { return !keys_.empty(); }
    const std::vector<quillory::SortKey>& keys() const { return keys_; }
    const QString& filterText() const { return filterText_; }
    // "Showing 12 of 240 rows  |  sorted by grade (descending), then name".
    QString summary() const;

signals:
    void changed();

private:
    void apply();
    void dropped();
    quillory::CellKind kindOf(int column) const;

    TableModel* model_;
    TableView* view_;
    std::vector<quillory::SortKey> keys_;
    std::optional<quillory::RowFilter> filter_;
    QString filterText_;
};
