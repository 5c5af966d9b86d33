// The compare view: a table view over the core's CompareTable. Colours: a
// changed cell light yellow, an added row or column light green, a removed
// row or dropped column light red; the header of an added or dropped column
// says so.
#include "compare_view.h"

#include <QAction>
#include <QBrush>
#include <QColor>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

#include "file_error.h"
#include "prompts.h"
#include "text_lines.h"

namespace {

using quillory::CompareMark;

// Shows the result of comparing two tables in a dialog. A table model turns each cell, mark and
// key of the CompareTable into text, colour and tooltip on request, without a copy of its own. The
// dialog owns the comparison result, the table built from it and the model over that table, and
// steps through the list of differences from the last one shown. Saving writes the difference
// lines of the result, not what the view displays.
QString Latin1(const std::string& text)
{
    // Each byte becomes one character, so no byte sequence can fail to decode, as it could in
    // UTF-8.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant Background(CompareMark mark)
{
    switch (mark) {
    case CompareMark::Changed:
        return QBrush(QColor(255, 236, 150));
    case CompareMark::AddedRow:
    case CompareMark::AddedColumn:
        return QBrush(QColor(196, 240, 196));
    case CompareMark::RemovedRow:
    case CompareMark::DroppedColumn:
        return QBrush(QColor(250, 200, 200));
    case CompareMark::Same:
        break;
    }
    // An unmarked cell gets an empty QVariant, which leaves the view's normal background in place.
    return {};
}

}  // namespace

// The table is held by reference, so it must exist before the model and stay alive while a view
// asks the model for data.
CompareModel::CompareModel(const quillory::CompareTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table)
{
}

int CompareModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children in a flat table, so a valid parent has no rows; Qt's model rules ask
    // for this.
    return parent.isValid() ? 0 : table_.rowCount();
}

int CompareModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : table_.columnCount();
}

QVariant CompareModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return Latin1(table_.text(row, column));
    case Qt::BackgroundRole:
        return Background(table_.mark(row, column));
    case Qt::ToolTipRole:
        switch (table_.mark(row, column)) {
        case CompareMark::Changed:
            // A cell changed from 5 to 7 displays 7 and has the tooltip "5 -> 7".
            return Latin1(table_.oldText(row, column)) + QStringLiteral(" -> ") + Latin1(table_.text(row, column));
        case CompareMark::AddedRow:
            return QStringLiteral("Added record");
        case CompareMark::RemovedRow:
            return QStringLiteral("Removed record");
        case CompareMark::AddedColumn:
            return QStringLiteral("Added column");
        case CompareMark::DroppedColumn:
            return QStringLiteral("Dropped column");
        case CompareMark::Same:
            break;
        }
        return {};
    default:
        return {};
    }
}

QVariant CompareModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return Latin1(table_.rowKey(section));
        return {};
    }
    const CompareMark mark = table_.columnMark(section);
    if (role == Qt::DisplayRole) {
        QString name = Latin1(table_.columnName(section));
        if (mark == CompareMark::AddedColumn)
            name += QStringLiteral(" (added)");
        else if (mark == CompareMark::DroppedColumn)
            name += QStringLiteral(" (dropped)");
        return name;
    }
    if (role == Qt::BackgroundRole)
        return Background(mark);
    return {};
}

CompareView::CompareView(quillory::CompareResult result, const QString& title, ChooseSavePath chooseSave,
                         QWidget* parent)
    : QDialog(parent), result_(std::move(result)), chooseSave_(std::move(chooseSave))
{
    setObjectName(QStringLiteral("CompareView"));
    setWindowTitle(title);
    // Closing deletes the dialog, also through reject(), so it must be created with new and a
    // caller must not use its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // Built from result_, so that member has to be filled first; the model below then needs the
    // finished table.
    table_ = std::make_unique<quillory::CompareTable>(result_.open_table, result_.other_table, result_.differences);
    model_ = new CompareModel(*table_, this);

    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("CompareTable"));
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->horizontalHeader()->setHighlightSections(true);

    auto* next = new QAction(QStringLiteral("Next difference"), this);
    next->setObjectName(QStringLiteral("NextDifference"));
    next->setShortcut(QKeySequence(Qt::Key_F8));
    connect(next, &QAction::triggered, this, &CompareView::nextDifference);
    auto* previous = new QAction(QStringLiteral("Previous difference"), this);
    previous->setObjectName(QStringLiteral("PreviousDifference"));
    previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    connect(previous, &QAction::triggered, this, &CompareView::previousDifference);
    // The two actions are in no menu or button; adding them to the dialog is what makes their
    // shortcuts work.
    addAction(next);
    addAction(previous);

    auto* buttons = new QDialogButtonBox(this);
    // The action role keeps the dialog open after a click.
    QPushButton* save = buttons->addButton(QStringLiteral("Save differences as TXT"), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("SaveDifferences"));
    connect(save, &QPushButton::clicked, this, &CompareView::saveDifferences);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    status_ = new QStatusBar(this);
    status_->setSizeGripEnabled(false);
    status_->showMessage(QString::fromStdString(table_->summary()));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    layout->addWidget(buttons);
    layout->addWidget(status_);
    resize(900, 560);
}

CompareView::~CompareView() = default;

QString CompareView::summary() const
{
    return QString::fromStdString(table_->summary());
}

void CompareView::nextDifference()
{
    step(true);
}

void CompareView::previousDifference()
{
    step(false);
}

void CompareView::step(bool forward)
{
    // With no difference shown yet, the search starts outside the table. Column differences have
    // row -1, so going forward starts at row -2, ahead of them; going backward starts at
    // rowCount(), one past the last row. With 10 rows that is row 10, while the last real row is
    // 9.
    quillory::CompareCell from{-2, 0};
    if (current_ >= 0) {
        from = table_->differences()[static_cast<std::size_t>(current_)];
    } else if (!forward) {
        from = {table_->rowCount(), 0};
    }
    const int k = table_->step(from, forward);
    // Nothing was found in that direction: the status bar returns to the plain summary, and
    // current_ stays, so a step the other way continues from the same difference.
    if (k < 0) {
        status_->showMessage(summary());
        return;
    }
    current_ = k;
    const quillory::CompareCell cell = table_->differences()[static_cast<std::size_t>(k)];
    // A column's difference (row -1) is shown at the column's first cell.
    const QModelIndex index = model_->index(cell.row < 0 ? 0 : cell.row, cell.column);
    // The index is invalid when the table has no rows, since even a column's difference then has
    // no first cell to show.
    if (index.isValid()) {
        view_->setCurrentIndex(index);
        view_->scrollTo(index);
    } else {
        view_->selectColumn(cell.column);
    }
    // k counts from 0 and the message from 1, so k = 0 reads "Difference 1 of ...". The summary is
    // inserted last, so a percent sign in it cannot be taken for a placeholder.
    status_->showMessage(
        QStringLiteral("Difference %1 of %2 - %3").arg(k + 1).arg(table_->differences().size()).arg(summary()));
}

void CompareView::saveDifferences()
{
    // Calling an empty std::function would throw, so without a chooser the command does nothing.
    if (!chooseSave_)
        return;
    const std::optional<QString> path = chooseSave_(QStringLiteral("differences.txt"));
    if (!path)
        return;
    try {
        quillory::ReplaceTextLines(ToSystem(*path), result_.differences);
        status_->showMessage(QStringLiteral("Saved %1").arg(*path));
    } catch (const quillory::FileError& error) {
        // A failed write is reported in the status bar and the view stays open, so saving can be
        // tried again with another path.
        status_->showMessage(FromSystem(error.what()));
    }
}
