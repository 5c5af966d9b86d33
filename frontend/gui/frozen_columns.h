// The Table view's frozen key columns: the first N columns (the id and the
// name of an item, say) stay in place while the grid scrolls right. A second
// grid over the left edge of the first shows just those columns, with the
// same model, selection, row heights, widths and vertical scrolling; the
// first grid never scrolls a cell it selects under it.
#pragma once

#include <QObject>

class TableView;

class FrozenColumns : public QObject {
    Q_OBJECT
public:
    // How many columns stay in place unless the settings say otherwise.
    static constexpr int kDefaultCount = 2;
    static constexpr int kMaxCount = 20;

    explicit FrozenColumns(TableView* view);

    void setCount(int count);
    int count() const { return count_; }
    // The grid of the frozen columns (hidden while none are frozen).
    TableView* frozenView() const { return frozen_; }
    // Follows the main grid's font, row height and column widths.
    void refresh();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void attachModel();
    void showColumns();
    void place();

    TableView* view_;
    TableView* frozen_;
    int count_ = kDefaultCount;
    bool copying_ = false;  // the grid's widths are being copied to the frozen grid
};
