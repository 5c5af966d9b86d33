// A selection's rows are rewritten in one pass each, so emptying or filling a
// selected table of a million rows costs one copy of its text.
#include "table_edits.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace quillory {

namespace {

bool Selected(const std::vector<ColumnSpan>& spans, int column)
{
    return std::any_of(spans.begin(), spans.end(),
                       [column](const ColumnSpan& span) { return column >= span.first && column <= span.last; });
}

// `row` with every selected cell replaced by value(column); cells past the
// row's end are added only up to the last that gets a value.
std::string RowWithCells(std::string_view row, const std::vector<ColumnSpan>& spans,
                         const std::function<std::string_view(int column)>& value)
{
    const int cells = CellCount(row);
    int last = cells - 1;
    for (const ColumnSpan& span : spans)
        for (int column = std::max(cells, span.first); column <= span.last; ++column)
            if (!value(column).empty())
                last = std::max(last, column);
    std::string text;
    text.reserve(row.size());
    std::size_t start = 0;
    for (int column = 0; column <= last; ++column) {
        if (column > 0)
            text += '\t';
        const bool present = column < cells;
        const std::size_t end = present ? std::min(row.find('\t', start), row.size()) : start;
        if (Selected(spans, column))
            text += value(column);
        else if (present)
            text.append(row.substr(start, end - start));
        start = present ? end + 1 : start;
    }
    return text;
}

// Calls `rewritten` with each selected row that the values alter.
void RewriteRows(const TableDocument& document, const CellSelection& selection,
                 const std::function<std::string_view(int block, int column)>& value,
                 const std::function<void(int block, std::string after)>& rewritten)
{
    for (const auto& [block, spans] : selection) {
        if (block < 0 || block >= document.LineCount() || spans.empty())
            continue;
        const std::string& before = document.Block(block);
        std::string after = RowWithCells(before, spans, [&, at = block](int column) { return value(at, column); });
        if (after != before)
            rewritten(block, std::move(after));
    }
}

std::vector<TableDocument::Change> SetCells(const TableDocument& document, const CellSelection& selection,
                                            const std::function<std::string_view(int block, int column)>& value)
{
    std::vector<TableDocument::Change> changes;
    RewriteRows(document, selection, value, [&](int block, std::string after) {
        changes.push_back({block, {document.Block(block)}, {std::move(after)}});
    });
    return changes;
}

}  // namespace

std::vector<TableDocument::Change> PasteChanges(const TableDocument& document, int first_block, int column,
                                                const CellBlock& cells)
{
    if (cells.empty() || first_block < 0 || column < 0)
        return {};
    // One change over the pasted rows' blocks, or to the document's end when
    // the paste adds rows there; the text's final break stays its last block.
    const int rows = int(cells.size());
    const int lines = document.LineCount();
    const int blocks = document.BlockCount();
    const bool grows = first_block + rows > lines;
    const int stop = grows ? blocks : first_block + rows;
    // Nothing after a header without a break: its block is kept and rows follow it.
    const int start = std::min(first_block, blocks - 1);
    TableDocument::Change change;
    change.first = start;
    for (int block = start; block < stop; ++block)
        change.removed.push_back(document.Block(block));
    std::vector<std::string> working(change.removed.begin(),
                                     change.removed.begin() + std::max(0, std::min(stop, lines) - start));
    const std::size_t offset = std::size_t(first_block - start);
    for (std::size_t r = 0; r < cells.size(); ++r) {
        if (offset + r >= working.size())
            working.resize(offset + r + 1);
        std::string& row = working[offset + r];
        for (std::size_t c = 0; c < cells[r].size(); ++c) {
            const int at = column + int(c);
            // A cell that does not exist and stays empty adds no tabs.
            if (!CellOf(row, at) && cells[r][c].empty())
                continue;
            row = WithCell(row, at, cells[r][c]);
        }
    }
    if (grows && lines < blocks)
        working.emplace_back();
    change.inserted = std::move(working);
    return {std::move(change)};
}

std::vector<TableDocument::Change> PasteIntoBlocks(const TableDocument& document, const std::vector<int>& blocks,
                                                   int column, const CellBlock& cells)
{
    if (cells.empty() || column < 0)
        return {};
    std::vector<TableDocument::Change> changes;
    const std::size_t shown = std::min(blocks.size(), cells.size());
    // The rows beyond the list go after the last line, as a paste there puts
    // them. That change comes first: it may rewrite the last line's block
    // unchanged, which a row's change after it then finds as it was; and it
    // moves no block, so the rows' changes still find theirs.
    if (cells.size() > shown) {
        const CellBlock rest(cells.begin() + std::ptrdiff_t(shown), cells.end());
        changes = PasteChanges(document, document.LineCount(), column, rest);
    }
    for (std::size_t r = 0; r < shown; ++r) {
        const int block = blocks[r];
        if (block < 0 || block >= document.LineCount())
            return {};
        auto row = PasteChanges(document, block, column, CellBlock{cells[r]});
        changes.insert(changes.end(), std::make_move_iterator(row.begin()), std::make_move_iterator(row.end()));
    }
    return changes;
}

std::vector<TableDocument::Change> FillChanges(const TableDocument& document, const CellSelection& selection,
                                               std::string_view value)
{
    return SetCells(document, selection, [value](int, int) { return value; });
}

std::vector<TableDocument::Change> FillDownChanges(const TableDocument& document, const CellSelection& selection,
                                                   const std::vector<int>& shown_order)
{
    // The first selected block of each column, as shown, holds the column's value.
    std::vector<int> order = shown_order;
    if (order.empty())
        for (const auto& entry : selection)
            order.push_back(entry.first);
    std::map<int, std::string> top;
    for (int block : order) {
        const auto selected = selection.find(block);
        if (selected == selection.end() || block < 0 || block >= document.LineCount())
            continue;
        for (const ColumnSpan& span : selected->second)
            for (int column = span.first; column <= span.last; ++column)
                if (top.find(column) == top.end())
                    top[column] = std::string(CellOf(document.Block(block), column).value_or(std::string_view()));
    }
    return SetCells(document, selection, [&top](int, int column) { return std::string_view(top[column]); });
}

std::vector<TableDocument::Change> ClearChanges(const TableDocument& document, const CellSelection& selection)
{
    return SetCells(document, selection, [](int, int) { return std::string_view(); });
}

std::vector<TableDocument::CountedChange> ClearCountedChanges(const TableDocument& document,
                                                              const CellSelection& selection)
{
    std::vector<TableDocument::CountedChange> changes;
    RewriteRows(
        document, selection, [](int, int) { return std::string_view(); },
        [&changes](int block, std::string after) {
            changes.push_back({block, 1, {std::move(after)}});
        });
    return changes;
}

CellSelection RectangleSelection(int first_block, int last_block, int first_column, int last_column)
{
    CellSelection selection;
    for (int block = first_block; block <= last_block; ++block)
        selection[block].push_back({first_column, last_column});
    return selection;
}

}  // namespace quillory
