// The Table view's model: rows and cells of the document, cut from a block
// only when a view asks for them, so a large table costs no more than its
// text. The first line is the column header when the table has one; rows are
// numbered as qxasm counts them (data rows from 0, empty lines not counted).
#pragma once

#include <QAbstractTableModel>

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "block_ranges.h"
#include "document_signals.h"
#include "row_order.h"
#include "table_layout.h"

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // data(): why the live check refuses the cell (a QString), or nothing.
    static constexpr int RefusalRole = Qt::UserRole + 1;

    explicit TableModel(DocumentSignals* document, QObject* parent = nullptr);

    // What a pass over every row finds: the most cells in a row, and the
    // blocks that are empty lines.
    struct Counts {
        int columns = 0;
        std::vector<int> emptyBlocks;
    };
    // The counts of these lines as the document's blocks under this layout;
    // they need not be the document's, so a thread may work them out. With
    // `run`, the lines are counted in up to `parts` consecutive ranges, whose
    // works `run` runs side by side (and may run beside works of its own).
    using RunAtOnce = quillory::RunAtOnce;
    static Counts countLines(const quillory::BlockList& lines, const std::optional<quillory::TableLayout>& layout,
                             std::size_t parts = 1, const RunAtOnce& run = {});

    // What the export says about the lines the document's next reset brings
    // (setLines follows with one); nothing for a table without one (then it
    // has no header and columns are numbered). With their counts worked out
    // beforehand, the reset does not go over them again.
    void setLayout(std::optional<quillory::TableLayout> layout, std::optional<Counts> counts = std::nullopt);
    const std::optional<quillory::TableLayout>& layout() const { return layout_; }
    bool hasHeader() const { return layout_ && layout_->header; }
    // A table that qxasm cannot read back as its export lays it out: shown,
    // never edited, and its columns not taken for the export's fields.
    bool isReadOnly() const { return layout_ && layout_->read_back_refusal; }
    // Why the live check refuses the cell (row, column), or nothing.
    std::optional<std::string> refusal(int row, int column) const;
    quillory::TableDocument* document() const { return document_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Document blocks and model rows: in saved order, or in the order a
    // sort or filter gave the view. rowOfBlock() is -1 for a hidden block.
    int blockOfRow(int row) const;
    int rowOfBlock(int block) const;
    // The first block that holds a row (after the header line).
    int firstRowBlock() const { return headerBlocks(); }
    // qxasm's number of a row, nothing for an empty line (not a row to it).
    std::optional<int> dataRowNumber(int row) const;
    // The model row of qxasm's data row `number`, or nothing (also when the view hides it).
    std::optional<int> rowOfDataRow(int number) const;
    // The block of qxasm's data row `number`, shown or not; or nothing.
    std::optional<int> blockOfDataRow(int number) const;

    // The rows shown and their order; nothing: every row, in saved order.
    // Replaced by a new table (a reset of the document).
    void setRowOrder(std::optional<quillory::RowOrder> order);
    bool hasRowOrder() const { return order_.has_value(); }
    // The blocks shown, top to bottom, while there is a row order; else nullptr.
    const std::vector<int>* shownBlocks() const { return order_ ? &order_->Blocks() : nullptr; }
    // Rows in the table, shown or hidden (empty lines included).
    int allRows() const;
    // Rows that qxasm reads: all rows but the empty lines.
    int dataRowCount() const { return allRows() - int(emptyBlocks_.size()); }
    // The cells a row must have: the header's, else the export's; 0 when unknown.
    int expectedCells() const;
    // The column's name: the header's cell, else its number from 1.
    QString columnName(int column) const;
    // The export's field of this column, or nullptr (also for a read-only table).
    const quillory::TableField* fieldOfColumn(int column) const;

    // A note on one cell (the check's error): its tooltip and a stronger
    // background until the cell's row is edited or the table replaced.
    void setNote(int row, int column, const QString& text);
    void clearNote();

signals:
    // A new table dropped the sort and the filter.
    void rowOrderDropped();

private:
    int headerBlocks() const { return hasHeader() ? 1 : 0; }
    void recount();
    void countHeader();
    void onReset();
    void onBlocksReplaced(int first, int removed, int inserted, quillory::TableDocument::Origin origin);
    void onOrderedBlocksReplaced(int first, int removed, int inserted, int rowsBefore, int columnsBefore);
    int announceShape(int first, int rowsBefore, int columnsBefore);

    quillory::TableDocument* document_;
    std::optional<quillory::TableLayout> layout_;
    // Given by setLayout() for the next reset.
    struct Coming {
        std::optional<quillory::TableLayout> layout;
        std::optional<Counts> counts;
    };
    std::optional<Coming> coming_;
    int columns_ = 0;
    // The header line's cells: asked for with every index the model makes.
    int headerCells_ = 0;
    struct Note {
        int row = -1;
        int column = -1;
        QString text;
    };
    Note note_;
    // Blocks that are empty lines, in order; rare, so a sorted list.
    std::vector<int> emptyBlocks_;
    std::optional<quillory::RowOrder> order_;
};
