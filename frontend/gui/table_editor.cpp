// The editor area: which view shows the document, and the commands that act
// on the shown one. Both views edit the document, so undo, find and the
// check work the same whichever is shown.
#include "table_editor.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "check_table.h"
#include "document_signals.h"
#include "entry_check.h"
#include "filter_bar.h"
#include "frozen_columns.h"
#include "off_thread.h"
#include "panes.h"
#include "regex_pattern.h"
#include "row_error.h"
#include "shown_rows.h"
#include "table_cells.h"
#include "table_model.h"
#include "table_view.h"
#include "text_sync.h"
#include "tool_steps.h"

namespace {

constexpr int kMinZoom = -6;        // points: never below 2-point text
constexpr int kMaxZoom = 40;        // points
constexpr int kMinColumnWidth = 8;  // pixels: a column shrunk by the zoom can still be grabbed
// Up to this many bytes (2 MiB) a table's Text view is filled at once with its Table view.
constexpr std::size_t kEagerTextBytes = 2 * 1024 * 1024;

QString Latin1(std::string_view bytes)
{
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

// The query in the table's bytes; nothing when its text holds a character
// the table cannot hold, which then occurs nowhere.
std::optional<quillory::FindQuery> InTableBytes(const FindQuery& query)
{
    if (query.regularExpression) {
        auto pattern = std::make_shared<RegexPattern>(query.text, query.caseSensitive, query.wholeCell);
        if (!pattern->isValid() || query.text.isEmpty())
            return std::nullopt;
        quillory::FindQuery found{std::string(), query.caseSensitive, query.wholeCell, query.column};
        found.pattern = std::move(pattern);
        return found;
    }
    for (QChar c : query.text)
        if (c.unicode() > 0xFF)
            return std::nullopt;
    return quillory::FindQuery{query.text.toLatin1().toStdString(), query.caseSensitive, query.wholeCell, query.column};
}

// Why the query's regular expression cannot be used; nothing when it can.
std::optional<QString> PatternError(const FindQuery& query)
{
    if (!query.regularExpression)
        return std::nullopt;
    const QRegularExpression expression(query.text);
    if (expression.isValid())
        return std::nullopt;
    return QStringLiteral("Not a regular expression: %1 (%2)").arg(query.text, expression.errorString());
}

}  // namespace

TableEditor::TableEditor(EditorPane* text, QWidget* parent) : QStackedWidget(parent), text_(text)
{
    setObjectName(QStringLiteral("EditorStack"));
    document_ = std::make_unique<quillory::TableDocument>();
    signals_ = new DocumentSignals(document_.get(), this);
    model_ = new TableModel(signals_, this);
    table_ = new TableView;
    table_->setTableModel(model_);
    sync_ = new TextSync(signals_, text_, this);
    tablePage_ = new QWidget;
    readOnlyBar_ = new QLabel;
    readOnlyBar_->setObjectName(QStringLiteral("ReadOnlyBar"));
    readOnlyBar_->setWordWrap(true);
    readOnlyBar_->setTextFormat(Qt::PlainText);
    readOnlyBar_->setContentsMargins(6, 4, 6, 4);
    readOnlyBar_->setStyleSheet(QStringLiteral("background: #fff3c4; color: black;"));
    readOnlyBar_->hide();
    auto* page = new QVBoxLayout(tablePage_);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    shown_ = new ShownRows(model_, table_, this);
    frozen_ = new FrozenColumns(table_);
    filterBar_ = new FilterBar(shown_);
    page->addWidget(readOnlyBar_);
    page->addWidget(filterBar_);
    page->addWidget(table_);
    addWidget(text_);
    addWidget(tablePage_);
    setCurrentWidget(text_);

    connect(table_, &TableView::message, this, &TableEditor::message);
    connect(table_, &TableView::sortRequested, shown_, &ShownRows::sortBy);
    connect(filterBar_, &FilterBar::message, this, &TableEditor::message);
    connect(text_, &EditorPane::refused, this, &TableEditor::message);
    connect(text_, &EditorPane::undoRequested, this, &TableEditor::undo);
    connect(text_, &EditorPane::redoRequested, this, &TableEditor::redo);
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this, &TableEditor::showPosition);
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { showRefusal(current.row(), current.column()); });
    connect(signals_, &DocumentSignals::blocksReplaced, this,
            [this](int first, int, int inserted, quillory::TableDocument::Origin origin) {
                checkChanged(first, inserted, origin);
            });
    connect(text_, &QPlainTextEdit::cursorPositionChanged, this, &TableEditor::showPosition);
}

TableEditor::~TableEditor()
{
    // The views and the model read the document until they go: before it.
    delete tablePage_;
    delete sync_;
    delete model_;
    delete signals_;
}

bool TableEditor::isLarge(const quillory::BlockList& lines)
{
    // Asked of every new table, millions of lines long: the answer is known
    // once the bound is passed.
    std::size_t size = 0;
    for (const quillory::TextBlock& line : lines) {
        size += line.size() + 1;
        if (size > kEagerTextBytes)
            return true;
    }
    return false;
}

void TableEditor::setLines(const quillory::LineList& lines, std::optional<quillory::TableLayout> layout)
{
    setBlocks(quillory::PackedBlocks(lines), std::move(layout));
}

void TableEditor::setBlocks(quillory::BlockList lines, std::optional<quillory::TableLayout> layout,
                            std::optional<TableModel::Counts> counts)
{
    // A large table shown in the Table view does not pay for the Text view's
    // layout until that view is asked for; a small one has both at once.
    const bool deferText = layout.has_value() && isLarge(lines);
    // The model's pass over every row of a large table runs off the window's
    // thread, before anything here changes: the lines are nobody else's yet.
    if (deferText && !counts)
        counts = TableModel::countLines(lines, layout, PassRanges(), RunOffThread);
    tableAvailable_ = layout.has_value();
    if (deferText)
        sync_->drop();
    const bool readOnly = layout && layout->read_back_refusal;
    if (readOnly)
        readOnlyBar_->setText(QStringLiteral("Read only: qxasm cannot turn this table back into the DAT file. ") +
                              QString::fromStdString(*layout->read_back_refusal));
    readOnlyBar_->setVisible(readOnly);
    text_->setReadOnly(readOnly);
    model_->setLayout(std::move(layout), std::move(counts));
    // The table let go of (two million lines after a large save) is freed
    // away from the window's thread.
    freeing_.free(document_->SetBlocks(std::move(lines)));
    if (!deferText)
        sync_->build();
    columnsFitted_ = false;
    exactWidths_.clear();
    zoomedWidths_.clear();
    // The views' reset over millions of rows and the fitting of the columns
    // are each a good part of the window's time with a large table: the
    // event loop paints in between (no input is taken meanwhile).
    if (deferText)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (tableAvailable_)
        showTable();
    else
        showText();
}

bool TableEditor::replaceLines(quillory::LineList lines)
{
    // The blocks SetLines would make of these lines.
    std::vector<std::string> inserted = std::move(lines);
    if (inserted.empty() || inserted.back().empty())
        inserted.emplace_back();
    std::vector<std::string> removed;
    removed.reserve(std::size_t(document_->BlockCount()));
    for (int block = 0; block < document_->BlockCount(); ++block)
        removed.emplace_back(document_->Block(block));
    return document_->Edit({{0, std::move(removed), std::move(inserted)}}, quillory::TableDocument::Origin::Table);
}

std::string TableEditor::bytes() const
{
    return document_->Bytes();
}

void TableEditor::clear()
{
    setLines({}, std::nullopt);
}

bool TableEditor::tableShown() const
{
    return currentWidget() == tablePage_;
}

void TableEditor::showTable()
{
    if (!tableAvailable_)
        return;
    setCurrentWidget(tablePage_);
    if (!columnsFitted_) {
        columnsFitted_ = true;
        table_->fitColumns();
        // Again once the layout has given the view its size, so "visible
        // rows" are the real ones, unless they are the rows just measured
        // (a pass over every cell in sight, of each view of a large table).
        QTimer::singleShot(0, table_, [this, measured = table_->rowsInSight()] {
            if (table_->rowsInSight() != measured)
                table_->fitColumns();
        });
        if (!table_->currentIndex().isValid() && model_->rowCount() > 0)
            table_->setCurrentIndex(model_->index(0, 0));
    }
    emit viewChanged(true);
    showPosition();
}

void TableEditor::showText()
{
    // Where the Table view's current cell is, the Text view's cursor goes.
    const QModelIndex current = table_->currentIndex();
    sync_->build();
    const bool fromTable = tableShown() && current.isValid();
    setCurrentWidget(text_);
    if (fromTable) {
        QTextCursor cursor(text_->document()->findBlockByNumber(model_->blockOfRow(current.row())));
        text_->setTextCursor(cursor);
    }
    emit viewChanged(false);
    showPosition();
}

void TableEditor::switchView()
{
    if (!tableAvailable_) {
        emit message(QStringLiteral("This file has the Text view only"));
        return;
    }
    if (tableShown())
        showText();
    else
        showTable();
    (tableShown() ? static_cast<QWidget*>(table_) : text_)->setFocus();
}

bool TableEditor::isReadOnly() const
{
    return model_->isReadOnly();
}

void TableEditor::checkChanged(int first, int inserted, quillory::TableDocument::Origin origin)
{
    if (!tableAvailable_ || model_->isReadOnly() || origin == quillory::TableDocument::Origin::History)
        return;
    // Rows by the thousand at most for all the changes of one edit: a replace
    // over the whole table is not held up.
    constexpr int kMaxCheckedRows = 1000;
    if (checkBudget_ < 0) {
        checkBudget_ = kMaxCheckedRows;
        QTimer::singleShot(0, this, [this] { checkBudget_ = -1; });
    }
    if (checkBudget_ == 0)
        return;
    const int begin = std::max(first, model_->firstRowBlock());
    const int last = std::min({document_->LineCount(), first + inserted, begin + checkBudget_});
    checkBudget_ -= std::max(0, last - begin);
    // A row's verdict depends on its text alone: a row like the one checked
    // before it (a run of emptied or filled rows) is passed as that one was.
    std::optional<std::string_view> passed;
    for (int block = begin; block < last; ++block) {
        const int row = model_->rowOfBlock(block);
        if (row < 0)
            continue;  // a row the filter hides
        const std::string_view text = document_->Block(block);
        if (passed && *passed == text)
            continue;
        passed = text;
        const int cells = quillory::CellCount(text);
        for (int column = 0; column < cells; ++column)
            if (model_->refusal(row, column)) {
                showRefusal(row, column);
                return;
            }
    }
}

void TableEditor::showRefusal(int row, int column)
{
    const auto why = model_->refusal(row, column);
    if (!why)
        return;
    const auto number = model_->dataRowNumber(row);
    emit message(QStringLiteral("Row %1, %2: %3")
                     .arg(number ? QString::number(*number) : QString())
                     .arg(model_->columnName(column), Latin1(*why)));
}

void TableEditor::undo()
{
    if (table_->isEditingCell())
        return;  // the cell editor's own undo has the key
    document_->Undo();
}

void TableEditor::redo()
{
    document_->Redo();
}

void TableEditor::cut()
{
    if (tableShown())
        table_->cutSelection();
    else
        text_->cut();
}

void TableEditor::copy()
{
    if (tableShown())
        table_->copySelection();
    else
        text_->copy();
}

void TableEditor::paste()
{
    if (tableShown())
        table_->pasteClipboard();
    else
        text_->paste();
}

void TableEditor::deleteSelection()
{
    if (tableShown()) {
        table_->clearSelection();
        return;
    }
    // Removes the selection without touching the clipboard, as one undoable step.
    QTextCursor cursor = text_->textCursor();
    cursor.removeSelectedText();
    text_->setTextCursor(cursor);
}

void TableEditor::fillDown()
{
    if (!tableShown()) {
        emit message(QStringLiteral("Fill down works in the Table view"));
        return;
    }
    if (table_->isEditingCell())
        return;  // the typed value is not in the table yet
    table_->fillDown();
}

void TableEditor::selectAll()
{
    if (tableShown())
        table_->selectAll();
    else
        text_->selectAll();
}

int TableEditor::firstSearchBlock() const
{
    return tableShown() && model_->hasHeader() ? 1 : 0;
}

std::optional<quillory::FindMatch> TableEditor::findFrom(const quillory::FindQuery& query, bool backward, bool* wrapped)
{
    int block = firstSearchBlock();
    int offset = 0;
    if (tableShown()) {
        const QModelIndex current = table_->currentIndex();
        if (current.isValid()) {
            block = model_->blockOfRow(current.row());
            const std::string_view text = document_->Block(block);
            // From the end of the current cell forward, from its start backward;
            // a cell the row lacks lies at the row's end.
            const auto cell = quillory::CellOf(text, current.column());
            const std::size_t start = cell ? std::size_t(cell->data() - text.data()) : text.size();
            const std::size_t end = cell ? start + cell->size() : text.size();
            offset = int(backward ? start : end + 1);
        }
    } else {
        const QTextCursor cursor = text_->textCursor();
        const QTextBlock at = text_->document()->findBlock(backward ? cursor.selectionStart() : cursor.selectionEnd());
        block = at.blockNumber();
        offset = (backward ? cursor.selectionStart() : cursor.selectionEnd()) - at.position();
    }
    if (const std::vector<int>* shown = tableShown() ? model_->shownBlocks() : nullptr) {
        // A sorted or filtered view is searched in the order it shows its rows.
        const int row = std::max(0, model_->rowOfBlock(block));
        auto match = quillory::FindInBlocks(*document_, query, *shown, row, offset, backward);
        if (match && wrapped) {
            const int at = model_->rowOfBlock(match->block);
            const bool before = at < row || (at == row && match->offset < offset);
            *wrapped = backward ? !before : before;
        }
        return match;
    }
    auto match = quillory::FindInDocument(*document_, query, firstSearchBlock(), block, offset, backward);
    if (match && wrapped) {
        const bool before = match->block < block || (match->block == block && match->offset < offset);
        *wrapped = backward ? !before : before;
    }
    return match;
}

void TableEditor::selectMatch(const quillory::FindMatch& match)
{
    if (tableShown()) {
        table_->goToCell(model_->rowOfBlock(match.block), match.cell);
        const QRect cell = table_->visualRect(table_->currentIndex());
        emit matchShown(QRect(table_->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
        return;
    }
    const QTextBlock block = text_->document()->findBlockByNumber(match.block);
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + match.offset);
    cursor.setPosition(block.position() + match.offset + match.length, QTextCursor::KeepAnchor);
    text_->setTextCursor(cursor);
    text_->ensureCursorVisible();
    const QRect at = text_->cursorRect();
    emit matchShown(QRect(text_->viewport()->mapToGlobal(at.topLeft()), at.size()));
}

bool TableEditor::find(const FindQuery& query, bool backward)
{
    lastQuery_ = query;
    if (const auto error = PatternError(query)) {
        emit message(*error);
        return false;
    }
    const auto bytes = InTableBytes(query);
    bool wrapped = false;
    const auto match = bytes ? findFrom(*bytes, backward, &wrapped) : std::nullopt;
    if (!match) {
        emit message(QStringLiteral("Not found: %1").arg(query.text));
        return false;
    }
    selectMatch(*match);
    if (!wrapped)
        emit message(QString());
    else if (backward)
        emit message(QStringLiteral("Passed the start; found again from the bottom: %1").arg(query.text));
    else
        emit message(QStringLiteral("Passed the end; found again from the top: %1").arg(query.text));
    return true;
}

bool TableEditor::findAgain(bool backward)
{
    if (!lastQuery_) {
        emit message(QStringLiteral("Nothing to find yet (Ctrl+F)"));
        return false;
    }
    return find(*lastQuery_, backward);
}

bool TableEditor::replace(const FindQuery& query, const QString& replacement)
{
    if (model_->isReadOnly()) {
        emit message(QStringLiteral("This table is read-only: nothing is replaced"));
        return false;
    }
    if (const auto why = EntryRefusal(replacement, true)) {
        emit message(*why);
        return false;
    }
    const std::string bytes = replacement.toLatin1().toStdString();
    lastQuery_ = query;
    if (const auto error = PatternError(query)) {
        emit message(*error);
        return false;
    }
    const auto inTable = InTableBytes(query);
    // The selected match is replaced first; then the next one is selected.
    if (!inTable) {
        // Nothing to replace: find() says it is not found.
    } else if (tableShown()) {
        const QModelIndex current = table_->currentIndex();
        if (current.isValid()) {
            const int block = model_->blockOfRow(current.row());
            int count = 0;
            std::string replaced =
                quillory::ReplaceInBlock(document_->Block(block), *inTable, bytes, &count, current.column());
            if (count > 0)
                document_->Edit({{block, {std::string(document_->Block(block))}, {std::move(replaced)}}},
                                quillory::TableDocument::Origin::Table);
        }
    } else {
        QTextCursor cursor = text_->textCursor();
        if (cursor.hasSelection()) {
            const QTextBlock block = cursor.block();
            const auto match = quillory::FindInDocument(*document_, *inTable, 0, block.blockNumber(),
                                                        cursor.selectionStart() - block.position(), false);
            if (match && match->block == block.blockNumber() &&
                match->offset == cursor.selectionStart() - block.position() &&
                match->offset + match->length == cursor.selectionEnd() - block.position()) {
                if (inTable->pattern) {
                    // What replaces the match depends on what it captured.
                    const QByteArray matched = cursor.selectedText().toLatin1();
                    int count = 0;
                    const std::string replaced = inTable->pattern->Replace(
                        std::string_view(matched.constData(), std::size_t(matched.size())), bytes, &count);
                    cursor.insertText(Latin1(replaced));
                } else {
                    cursor.insertText(replacement);
                }
            }
        }
    }
    return find(query, false);
}

int TableEditor::replaceAll(const FindQuery& query, const QString& replacement)
{
    if (model_->isReadOnly()) {
        emit message(QStringLiteral("This table is read-only: nothing is replaced"));
        return 0;
    }
    if (const auto why = EntryRefusal(replacement, true)) {
        emit message(*why);
        return 0;
    }
    lastQuery_ = query;
    if (const auto error = PatternError(query)) {
        emit message(*error);
        return 0;
    }
    const auto inTable = InTableBytes(query);
    const std::vector<int>* shown =
        tableShown() && shown_->isFiltered() && query.shownRowsOnly ? model_->shownBlocks() : nullptr;
    const std::string bytes = replacement.toLatin1().toStdString();
    int count = 0;
    if (inTable && shown)
        count = quillory::ReplaceAllInBlocks(*document_, *inTable, bytes, *shown);
    else if (inTable)
        count = quillory::ReplaceAll(*document_, *inTable, bytes, firstSearchBlock());
    emit message(QStringLiteral("Replaced %1 of %2%3")
                     .arg(count)
                     .arg(query.text, shown ? QStringLiteral(" in the shown rows") : QString()));
    return count;
}

bool TableEditor::goToDataRow(int number)
{
    if (!tableShown())
        return false;
    const int column = std::max(0, table_->currentIndex().column());
    const auto row = rowShowing(number, QStringLiteral("The filter was lifted to show row %1").arg(number));
    if (!row) {
        emit message(QStringLiteral("No data row %1").arg(number));
        return false;
    }
    table_->goToCell(*row, column);
    return true;
}

std::optional<int> TableEditor::rowShowing(int number, const QString& why)
{
    const auto block = model_->blockOfDataRow(number);
    if (!block)
        return std::nullopt;
    if (model_->rowOfBlock(*block) < 0) {
        shown_->liftFilter();
        if (!why.isEmpty())
            emit message(why);
    }
    const int row = model_->rowOfBlock(*block);
    return row >= 0 ? std::optional<int>(row) : std::nullopt;
}

bool TableEditor::goToFirstColumnValue(const QString& value)
{
    if (!tableShown())
        return false;
    // A character the table cannot hold is in no cell (toLatin1 would make it "?").
    const bool holdable = std::all_of(value.begin(), value.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    const QByteArray wanted = value.toLatin1();
    const std::string_view key(wanted.constData(), std::size_t(wanted.size()));
    for (int row = 0; row < model_->rowCount(); ++row) {
        const std::string_view block = document_->Block(model_->blockOfRow(row));
        if (holdable && quillory::CellOf(block, 0) == key) {
            table_->goToCell(row, 0);
            return true;
        }
    }
    emit message(QStringLiteral("No row with %1 in its first column").arg(value));
    return false;
}

bool TableEditor::goToLine(int line)
{
    if (tableShown() || line < 1 || line > text_->document()->blockCount()) {
        emit message(QStringLiteral("No line %1").arg(line));
        return false;
    }
    text_->setTextCursor(QTextCursor(text_->document()->findBlockByNumber(line - 1)));
    text_->ensureCursorVisible();
    return true;
}

void TableEditor::selectCell(int row, int column)
{
    if (tableShown()) {
        table_->goToCell(row, column);
        return;
    }
    const int blockNumber = model_->blockOfRow(row);
    const std::string_view text = document_->Block(blockNumber);
    const auto cell = quillory::CellOf(text, column);
    const int offset = cell ? int(cell->data() - text.data()) : int(text.size());
    selectMatch({blockNumber, column, offset, cell ? int(cell->size()) : 0});
}

bool TableEditor::showCheck(const quillory::TableCheck& check)
{
    model_->clearNote();
    if (check.result == quillory::TableCheck::Result::Ok) {
        const int rows = model_->dataRowCount();
        QString warned;
        for (const std::string& line : quillory::WarningLines(check.output))
            warned += u' ' + Latin1(line);
        emit message(QStringLiteral("Table OK: %1 rows").arg(rows) + (warned.isEmpty() ? QString() : u'.' + warned));
        return true;
    }
    if (check.result == quillory::TableCheck::Result::NoDefinition) {
        emit message(QStringLiteral("Check table: the definition exported by the open is gone; open the file again"));
        return true;
    }
    if (check.result == quillory::TableCheck::Result::Failed) {
        QString last;
        for (const std::string& line : check.output)
            if (!line.empty())
                last = Latin1(line);
        emit message(
            QStringLiteral("Check table: qxasm made no table%1").arg(last.isEmpty() ? QString() : ": " + last));
        return true;
    }
    const quillory::RowError& error = *check.error;
    const QString report = QStringLiteral("%1row: %2, field: %3 / %4 (name: %5)")
                               .arg(error.message.empty() ? QString() : Latin1(error.message) + u' ')
                               .arg(error.row)
                               .arg(error.field)
                               .arg(error.field_count - 1)
                               .arg(Latin1(error.name));
    const QString lifted = QStringLiteral(" (the filter was lifted to show row %1)").arg(error.row);
    const bool hidden = model_->blockOfDataRow(error.row) && !model_->rowOfDataRow(error.row);
    const auto row = rowShowing(error.row, QString());
    if (row) {
        const auto& layout = model_->layout();
        const int column =
            quillory::ColumnOfRowError(layout ? &*layout : nullptr, document_->Block(model_->blockOfRow(*row)), error);
        if (tableAvailable_ && !tableShown())
            showTable();
        model_->setNote(*row, column, report);
        selectCell(*row, column);
    }
    emit message(QStringLiteral("Check table: ") + report + (hidden ? lifted : QString()));
    return false;
}

std::optional<quillory::RowErrorReport> TableEditor::describeRowError(const quillory::RowError& error) const
{
    // The row may be one the filter hides: the report reads the document.
    const auto block = model_->blockOfDataRow(error.row);
    if (!block)
        return std::nullopt;
    const auto& layout = model_->layout();
    const std::string_view header =
        model_->hasHeader() && document_->BlockCount() > 0 ? std::string_view(document_->Block(0)) : std::string_view();
    return quillory::DescribeRowError(error, layout ? &*layout : nullptr, header, document_->Block(*block));
}

QString TableEditor::cellTypeText(int column) const
{
    if (const quillory::TableField* field = model_->fieldOfColumn(column))
        return QString::fromStdString(field->type);
    return QString();
}

void TableEditor::showPosition()
{
    if (tableShown()) {
        const QModelIndex current = table_->currentIndex();
        if (!current.isValid()) {
            emit positionChanged(QString());
            return;
        }
        const auto number = model_->dataRowNumber(current.row());
        QString text = number ? QStringLiteral("Row %1").arg(*number) : QStringLiteral("Empty line");
        text += QStringLiteral("  |  ") + model_->columnName(current.column());
        const QString type = cellTypeText(current.column());
        if (!type.isEmpty())
            text += QStringLiteral("  |  ") + type;
        emit positionChanged(text);
        return;
    }
    const QTextCursor cursor = text_->textCursor();
    emit positionChanged(
        QStringLiteral("Line %1, column %2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
}

void TableEditor::setEditorFont(const QFont& font)
{
    font_ = font;
    applyFont();
}

void TableEditor::applyFont()
{
    QFont font = font_;
    font.setPointSize(std::max(2, font_.pointSize() + zoom_));
    text_->setFont(font);
    // Column widths follow the zoom: each keeps its share of the text's width.
    const QString sample = QStringLiteral("0123456789 abcdefghijklmnopqrstuvwxyz");
    const int before = std::max(1, QFontMetrics(table_->font()).horizontalAdvance(sample));
    const int after = QFontMetrics(font).horizontalAdvance(sample);
    table_->setFont(font);
    if (after != before) {
        // Widths are scaled unrounded, so that zooming back gives each the
        // width it had; one the user changed since starts from its new width.
        const std::size_t columns = std::size_t(std::max(0, model_->columnCount()));
        exactWidths_.resize(columns, -1);
        zoomedWidths_.resize(columns, -1);
        for (std::size_t column = 0; column < columns; ++column) {
            const int now = table_->columnWidth(int(column));
            // The header may have kept a column wider than asked (its least
            // width grows with the font): what it made of the width is
            // compared, not the width asked for.
            if (zoomedWidths_[column] != now)
                exactWidths_[column] = now;
            exactWidths_[column] = exactWidths_[column] * after / before;
            table_->setColumnWidth(int(column), std::max(kMinColumnWidth, int(std::lround(exactWidths_[column]))));
            zoomedWidths_[column] = table_->columnWidth(int(column));
        }
    }
    table_->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
    frozen_->refresh();
}

void TableEditor::setZoom(int points)
{
    zoom_ = std::clamp(points, kMinZoom, kMaxZoom);
    applyFont();
}

void TableEditor::zoomIn()
{
    setZoom(zoom_ + 1);
}

void TableEditor::zoomOut()
{
    setZoom(zoom_ - 1);
}

void TableEditor::zoomReset()
{
    setZoom(0);
}
