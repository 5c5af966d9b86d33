// The editor area of the main window: one TableDocument shown by two views
// in a stack, the Table view (DAT tables made by qxdisasm) and the Text view
// (RzMemo1, the only one for plain-loaded files). The window's editing
// commands, find and replace, go to, the check of a table and the zoom act
// here on whichever view is shown.
#pragma once

#include <QFont>
#include <QStackedWidget>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "background_free.h"
#include "check_report.h"
#include "check_table.h"
#include "find_replace.h"
#include "table_document.h"
#include "table_layout.h"
#include "table_model.h"
#include "ui.h"

class DocumentSignals;
class FilterBar;
class FrozenColumns;
class ShownRows;
class EditorPane;
class QLabel;
class TableModel;
class TableView;
class TextSync;

// What the Find dialog asks for, as the user typed it.
struct FindQuery {
    QString text;
    bool caseSensitive = false;
    bool wholeCell = false;
    int column = -1;  // -1: every column
    // Replace all in a filtered Table view: only in the rows it shows.
    bool shownRowsOnly = true;
    // `text` is a regular expression (Qt's), matched against each cell.
    bool regularExpression = false;
};

class TableEditor : public QStackedWidget {
    Q_OBJECT
public:
    explicit TableEditor(EditorPane* text, QWidget* parent = nullptr);
    ~TableEditor() override;

    // New content. With a layout (the export of a DAT open) the table is
    // shown in the Table view; without, in the Text view only. A layout
    // whose table cannot be read back shows it read-only, in both views,
    // with a bar above the grid that says why.
    // The model's counts of the lines (TableModel::countLines) may come
    // worked out; a large table's are else worked out off the window's thread.
    void setBlocks(quillory::BlockList lines, std::optional<quillory::TableLayout> layout,
                   std::optional<TableModel::Counts> counts = std::nullopt);
    void setLines(const quillory::LineList& lines, std::optional<quillory::TableLayout> layout);
    // A table large enough for its Text view to wait until shown, and its
    // counts to be worked out off the window's thread.
    static bool isLarge(const quillory::BlockList& lines);
    std::string bytes() const;
    void clear();
    // Replaces the whole text by `lines` as one step that Undo takes back;
    // the layout stays. False when nothing changed.
    bool replaceLines(quillory::LineList lines);

    quillory::TableDocument* document() const { return document_.get(); }
    DocumentSignals* documentSignals() const { return signals_; }
    TableModel* model() const { return model_; }
    TableView* tableView() const { return table_; }
    EditorPane* textView() const { return text_; }

    bool tableAvailable() const { return tableAvailable_; }
    bool isReadOnly() const;
    // The bar above the grid; shown only for a read-only table.
    QLabel* readOnlyBar() const { return readOnlyBar_; }
    // The Table view's sort and filter, and the bar above the grid that shows them.
    ShownRows* shownRows() const { return shown_; }
    FilterBar* filterBar() const { return filterBar_; }
    // The key columns that stay in place while the grid scrolls right.
    FrozenColumns* frozenColumns() const { return frozen_; }
    bool tableShown() const;
    void showTable();
    void showText();
    void switchView();

    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void deleteSelection();
    void selectAll();
    // Table view: each selected column's first selected cell into the selected cells below it.
    void fillDown();

    // Find and replace on the last query; the match is selected in the shown view.
    bool find(const FindQuery& query, bool backward);
    bool findAgain(bool backward);
    bool replace(const FindQuery& query, const QString& replacement);
    int replaceAll(const FindQuery& query, const QString& replacement);
    const std::optional<FindQuery>& lastQuery() const { return lastQuery_; }

    // Go to: qxasm's data row number, a value of the first column, or (Text view) a 1-based line.
    bool goToDataRow(int number);
    bool goToFirstColumnValue(const QString& value);
    bool goToLine(int line);
    // Selects (`row`, `column`) of the Table view, or its text in the Text view.
    void selectCell(int row, int column);

    // The outcome of a check run elsewhere (off the window's thread, say) on
    // this table as it is now: the same messages and selection; false for a
    // row error.
    bool showCheck(const quillory::TableCheck& check);

    // qxasm's refusal of a row as a sentence, and the cell it lies in;
    // nothing when the table holds no such row.
    std::optional<quillory::RowErrorReport> describeRowError(const quillory::RowError& error) const;

    void setEditorFont(const QFont& font);
    void zoomIn();
    void zoomOut();
    void zoomReset();
    int zoom() const { return zoom_; }
    void setZoom(int points);

signals:
    // A line for the status bar (refusals, find, check).
    void message(const QString& text);
    // The current row, column and type, for the status bar's permanent part.
    void positionChanged(const QString& text);
    void viewChanged(bool table);
    // A find selected a match, shown at `area` (global coordinates).
    void matchShown(const QRect& area);

private:
    int firstSearchBlock() const;
    void showPosition();
    void applyFont();
    // The status-bar note on the first refused cell of changed blocks.
    void checkChanged(int first, int inserted, quillory::TableDocument::Origin origin);
    // Rows the live check may still look at before the event loop next runs:
    // an edit reports each of its changes, and one that changes every row
    // (select all and Delete) is not held up row by row.
    int checkBudget_ = -1;  // -1: not counting
    void showRefusal(int row, int column);
    // The match after (before) the current place, and whether the search
    // passed the end (the start) to reach it.
    std::optional<quillory::FindMatch> findFrom(const quillory::FindQuery& query, bool backward, bool* wrapped);
    void selectMatch(const quillory::FindMatch& match);
    // The row of qxasm's data row `number`, the filter lifted when it hides
    // the row (`why` says so in the status bar); nothing without such a row.
    std::optional<int> rowShowing(int number, const QString& why);
    QString cellTypeText(int column) const;

    std::unique_ptr<quillory::TableDocument> document_;
    DocumentSignals* signals_;
    TableModel* model_;
    TableView* table_;
    QWidget* tablePage_;  // the bar above the grid
    QLabel* readOnlyBar_;
    ShownRows* shown_;
    FilterBar* filterBar_;
    FrozenColumns* frozen_;
    EditorPane* text_;
    TextSync* sync_;
    bool tableAvailable_ = false;
    bool columnsFitted_ = false;
    std::optional<FindQuery> lastQuery_;
    QFont font_;
    int zoom_ = 0;                     // points added to the font's size
    std::vector<double> exactWidths_;  // pixels, by column: the widths the zoom asked for, unrounded
    std::vector<int> zoomedWidths_;    // pixels, by column: the widths the zoom made
    BackgroundFree freeing_;           // the tables let go of
};
