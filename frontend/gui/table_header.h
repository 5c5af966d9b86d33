// The Table view's column header: a click on a column sorts the view by it
// (again: the other way round), Shift+click adds it as the next sort key,
// Ctrl+click selects the column; dragging a border resizes the column and
// a double-click on a border fits it to its widest visible cell.
#pragma once

#include <QHeaderView>

class TableHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TableHeader(QWidget* parent = nullptr);

signals:
    // `addKey`: Shift was held, the column becomes a further sort key.
    void sortRequested(int column, bool addKey);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Whether `x` (viewport) lies on a border that resizes a section.
    bool onBorder(int x) const;

    int pressed_ = -1;  // the section a sorting press began on
};
