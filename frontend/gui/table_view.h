// The editor's Table view: a grid over TableModel that edits like a
// spreadsheet. Typing replaces a cell, F2 edits it, Enter and Tab commit and
// move on, Ctrl+Enter commits the typed value to every selected cell, Delete
// empties the selected cells, and a rectangular block goes to and from the
// clipboard as tab- and newline-separated text. No cell ever receives a tab,
// CR or LF: a pasted block is split into cells instead.
#pragma once

#include <QTableView>

#include "selection_runs.h"
#include "table_edits.h"

class TableHeader;
class TableModel;

class TableView : public QTableView {
    Q_OBJECT
public:
    explicit TableView(QWidget* parent = nullptr);

    void setTableModel(TableModel* model);
    // The column header's highlight follows this selection too.
    void setSelectionModel(QItemSelectionModel* selection) override;
    TableModel* tableModel() const { return model_; }

    // Widths from the header and the rows on screen, kept while scrolling.
    void fitColumns();
    // The rows fitColumns measures now: the first and last in sight, and the
    // number of columns (the widths it gives stand while these do).
    struct RowsInSight {
        int first = 0;
        int last = -1;
        int columns = 0;
        bool operator==(const RowsInSight&) const = default;
    };
    RowsInSight rowsInSight() const;
    // The tooltip of a cell: the model's (why it is refused or marked) and,
    // when the column is too narrow for it, the cell's whole text.
    QString cellToolTip(const QModelIndex& index) const;
    // Makes `row`, `column` the current, selected and visible cell.
    void goToCell(int row, int column);

    void copySelection();
    void cutSelection();
    void pasteClipboard();
    // Pastes `text` (rows by line breaks, cells by tabs) as one undo step:
    // a block from the selection's top-left cell (the current cell without a
    // selection), one value into every selected cell.
    bool pasteText(const QString& text);
    void clearSelection();
    // Every selected cell set to `text`, as one undo step.
    bool fillSelection(const QString& text);
    // Each selected column's first selected cell copied into the selected
    // cells below it, as one undo step.
    void fillDown();
    // A block pasted into an open cell editor: the editor closes unchanged
    // and the block is pasted at its cell.
    void pasteBlockFromEditor(QWidget* editor, const QString& text);
    // Ctrl+Enter in an open cell editor: its text goes into every selected
    // cell (its own included) and the editor closes.
    void fillFromEditor(QWidget* editor, const QString& text);
    bool isEditingCell() const { return state() == EditingState; }
    // Pixels at the left of the viewport that frozen columns cover: a cell
    // scrolled to is kept to their right.
    void setFrozenWidth(int pixels) { frozenWidth_ = pixels; }
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // The width the widest cell in sight needs (a double-click on the column's border fits it).
    int sizeHintForColumn(int column) const override;

signals:
    // A refused entry or another note for the status bar.
    void message(const QString& text);
    // A click on the column header (with Shift: `addKey`).
    void sortRequested(int column, bool addKey);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    QRect selectedRect() const;
    // The selected cells as runs of document blocks; the current cell among
    // them when `withCurrent` or nothing is selected.
    quillory::RunSelection selectedRuns(bool withCurrent) const;
    // Edits the document with the changes as one step; false, with the
    // reason in the status bar, for a read-only table.
    bool apply(std::vector<quillory::TableDocument::Change> changes);
    // The same with changes whose removed blocks are the document's own.
    bool applyCounted(std::vector<quillory::TableDocument::CountedChange> changes);
    bool refuseReadOnly();

    TableModel* model_ = nullptr;
    TableHeader* header_ = nullptr;
    int frozenWidth_ = 0;
};
