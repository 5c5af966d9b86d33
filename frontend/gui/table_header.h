// The Table view's column header: a click on a column sorts the view by it
// (again: the other way round), Shift+click adds it as the next sort key,
// Ctrl+click selects the column; dragging a border resizes the column and
// a double-click on a border fits it to its widest visible cell. A column
// with selected cells is highlighted, one wholly selected the more.
#pragma once

#include <QHeaderView>
#include <QPointer>

#include <vector>

class QItemSelectionModel;

class TableHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TableHeader(QWidget* parent = nullptr);

    // The view's selection, which the highlight follows. The header itself
    // is given an empty selection of its own: QHeaderView would ask the
    // model about every row of a selected column at every paint.
    void followSelection(QItemSelectionModel* selection);

    // Whether any cell of `column` is selected, and whether all of its rows are.
    bool columnTouched(int column) const;
    bool columnSelected(int column) const;

signals:
    // `addKey`: Shift was held, the column becomes a further sort key.
    void sortRequested(int column, bool addKey);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;

private:
    enum class Marked : char { None, Touched, Selected };
    // Whether `x` (viewport) lies on a border that resizes a section.
    bool onBorder(int x) const;
    // Each column's mark, from the selection's ranges.
    std::vector<Marked> marks() const;
    Marked markOf(int column) const;

    int pressed_ = -1;  // the section a sorting press began on
    QPointer<QItemSelectionModel> followed_;
    QPointer<QItemSelectionModel> empty_;
    // The marks while a paint lasts: every section asks for its own and its neighbours'.
    std::vector<Marked> painting_;
    bool inPaint_ = false;
};
