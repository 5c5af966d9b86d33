// A selection's rows are rewritten in one pass each, so emptying or filling a
// selected table of a million rows costs one copy of its text, and a run of
// rewritten rows is one change. New rows are packed into shared chunks, and a
// row equal to the one made before it shares its text (the rows of a cleared
// table are one text).
#include "table_edits.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <type_traits>

namespace quillory {

namespace {

// The spans in column order, overlapping or touching ones joined; one span,
// as a rectangle gives, is returned as it is.
std::vector<ColumnSpan> Joined(const std::vector<ColumnSpan>& spans)
{
    std::vector<ColumnSpan> joined;
    for (const ColumnSpan& span : spans)
        if (span.first <= span.last)
            joined.push_back(span);
    if (joined.size() < 2)
        return joined;
    std::sort(joined.begin(), joined.end(), [](const ColumnSpan& a, const ColumnSpan& b) { return a.first < b.first; });
    std::size_t kept = 0;
    for (std::size_t i = 1; i < joined.size(); ++i) {
        if (joined[i].first <= joined[kept].last + 1)
            joined[kept].last = std::max(joined[kept].last, joined[i].last);
        else
            joined[++kept] = joined[i];
    }
    joined.resize(kept + 1);
    return joined;
}

// `row` with every selected cell replaced by value(column), into `text`;
// cells past the row's end are added only up to the last that gets a value.
// `spans` as Joined() gives them.
// `values_empty`: value(column) is empty for every column (an emptying).
template <typename Value>
void RowWithCells(std::string_view row, const std::vector<ColumnSpan>& spans, const Value& value, bool values_empty,
                  std::string& text)
{
    const int cells = CellCount(row);
    int last = cells - 1;
    for (const ColumnSpan& span : spans)
        for (int column = std::max(cells, span.first); column <= span.last; ++column)
            if (!value(column).empty())
                last = std::max(last, column);
    // From here on every present cell is replaced, so where they end is never
    // looked for: emptying a whole row reads it once, to count its cells.
    int replaced_to_end = cells;
    for (const ColumnSpan& span : spans)
        if (span.first <= cells - 1 && span.last >= cells - 1)
            replaced_to_end = std::max(0, span.first);
    text.clear();
    std::size_t next_span = 0;  // the first span that does not end before `column`
    const auto selected = [&](int column) {
        while (next_span < spans.size() && spans[next_span].last < column)
            ++next_span;
        return next_span < spans.size() && spans[next_span].first <= column;
    };
    std::size_t start = 0;
    int column = 0;
    for (; column <= last && column < replaced_to_end; ++column) {
        if (column > 0)
            text += '\t';
        const std::size_t end = std::min(row.find('\t', start), row.size());
        if (selected(column))
            text += value(column);
        else
            text.append(row.substr(start, end - start));
        start = end + 1;
    }
    // The rest: tabs, and the values that are not empty. An emptying has
    // none, so its rest is the tabs alone: a cleared row costs no look at
    // each of its columns.
    if (values_empty) {
        if (column <= last)
            text.append(std::size_t(last - std::max(column, 1) + 1), '\t');
        return;
    }
    std::size_t tabs = 0;
    for (; column <= last; ++column) {
        if (column > 0)
            ++tabs;
        const std::string_view cell = selected(column) ? value(column) : std::string_view();
        if (!cell.empty()) {
            text.append(tabs, '\t');
            tabs = 0;
            text += cell;
        }
    }
    text.append(tabs, '\t');
}

// The value of every cell of an emptying.
struct EmptyValue {
    std::string_view operator()(int, int) const { return {}; }
};

// The selected rows of `runs` that the values alter, appended to `changes`
// as counted changes: a run of altered rows one after another is one
// change, so a selected table is one change of all its rows rather than one
// per row. Each new row is packed at its own size (a cleared row does not
// keep the room of the row it was). Only reads the document and `value`.
template <typename Value>
void RewriteRowRange(const TableDocument& document, std::span<const BlockRun> runs, const Value& value,
                     std::vector<TableDocument::CountedChange>& changes)
{
    std::string after;
    BlockPacker packer;
    TextBlock made;  // the last new row, shared by the next when it is the same
    const int lines = document.LineCount();
    for (const BlockRun& selected : runs) {
        if (selected.spans.empty())
            continue;
        // The rows of one run have the same spans: joined once for all.
        const std::vector<ColumnSpan> joined = Joined(selected.spans);
        for (int block = std::max(0, selected.first); block <= selected.last && block < lines; ++block) {
            const std::string_view before = document.Block(block);
            RowWithCells(
                before, joined, [&, at = block](int column) { return value(at, column); },
                std::is_same_v<Value, EmptyValue>, after);
            if (after == before)
                continue;
            if (made.View() != after)
                made = packer.Add(after);
            // Every change keeps its number of blocks, so the blocks after it stay where they are.
            TableDocument::CountedChange* run = changes.empty() ? nullptr : &changes.back();
            if (run && run->first + run->removed == block) {
                ++run->removed;
                run->inserted.push_back(made);
            } else {
                changes.push_back({block, 1, {made}});
            }
        }
    }
}

// Below this many selected rows a part is not worth a thread of its own.
constexpr std::size_t kRowsPerPart = 1 << 16;
constexpr unsigned kMostParts = 4;

// Rows `begin` to `end` (not included) of the selection, counted from its
// first run's first row, as runs of their own.
RunSelection PartOf(const RunSelection& selection, std::size_t begin, std::size_t end)
{
    RunSelection part;
    std::size_t at = 0;  // the row the run starts at
    for (const BlockRun& run : selection) {
        const std::size_t rows = run.last >= run.first ? std::size_t(run.last - run.first) + 1 : 0;
        const std::size_t from = std::max(at, begin);
        const std::size_t to = std::min(at + rows, end);
        if (from < to)
            part.push_back({run.first + int(from - at), run.first + int(to - at) - 1, run.spans});
        at += rows;
        if (at >= end)
            break;
    }
    return part;
}

// RewriteRowRange over the whole selection. A large selection is cut into
// parts rewritten side by side: emptying a table of millions of rows reads
// all of its text and makes as many new rows, and both go faster on several
// cores. The parts' changes are joined where a run crosses from one part
// into the next, so the result is the same as from one pass.
template <typename Value>
std::vector<TableDocument::CountedChange> RewriteRows(const TableDocument& document, const RunSelection& selection,
                                                      const Value& value)
{
    std::size_t selected_rows = 0;
    for (const BlockRun& run : selection)
        if (run.last >= run.first)
            selected_rows += std::size_t(run.last - run.first) + 1;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t parts =
        std::clamp<std::size_t>(selected_rows / kRowsPerPart, 1, std::min<std::size_t>(cores, kMostParts));
    std::vector<RunSelection> part_runs(parts);
    for (std::size_t part = 0; part < parts; ++part)
        part_runs[part] = PartOf(selection, selected_rows * part / parts, selected_rows * (part + 1) / parts);
    std::vector<std::vector<TableDocument::CountedChange>> results(parts);
    std::vector<std::exception_ptr> failures(parts);
    const auto rewrite = [&](std::size_t part) {
        try {
            RewriteRowRange(document, std::span<const BlockRun>(part_runs[part]), value, results[part]);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    std::vector<std::size_t> here;  // parts no thread could be started for
    for (std::size_t part = 1; part < parts; ++part) {
        try {
            threads.emplace_back(rewrite, part);
        } catch (const std::system_error&) {
            here.push_back(part);
        }
    }
    rewrite(0);
    for (std::size_t part : here)
        rewrite(part);
    for (std::thread& thread : threads)
        thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);

    std::vector<TableDocument::CountedChange> changes = std::move(results[0]);
    for (std::size_t part = 1; part < parts; ++part) {
        auto next = results[part].begin();
        if (next == results[part].end())
            continue;
        TableDocument::CountedChange* run = changes.empty() ? nullptr : &changes.back();
        if (run && run->first + run->removed == next->first) {
            // Room at once for every part's first run that may still join
            // this one: a cleared table's one run is moved once, not once
            // per part that joins it.
            std::size_t joining = run->inserted.size();
            for (std::size_t later = part; later < parts; ++later)
                if (!results[later].empty())
                    joining += results[later].front().inserted.size();
            run->inserted.reserve(joining);
            run->removed += next->removed;
            run->inserted.insert(run->inserted.end(), std::make_move_iterator(next->inserted.begin()),
                                 std::make_move_iterator(next->inserted.end()));
            ++next;
        }
        changes.insert(changes.end(), std::make_move_iterator(next), std::make_move_iterator(results[part].end()));
    }
    return changes;
}

// The same changes with copies of the blocks they remove, for Edit().
std::vector<TableDocument::Change> WithRemovedBlocks(const TableDocument& document,
                                                     std::vector<TableDocument::CountedChange> counted)
{
    std::vector<TableDocument::Change> changes;
    changes.reserve(counted.size());
    for (const TableDocument::CountedChange& change : counted) {
        std::vector<std::string> removed;
        for (int block = change.first; block < change.first + change.removed; ++block)
            removed.emplace_back(document.Block(block));
        changes.push_back({change.first, std::move(removed), BlockTexts(change.inserted)});
    }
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
        change.removed.emplace_back(document.Block(block));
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

std::vector<TableDocument::CountedChange> FillCountedChanges(const TableDocument& document,
                                                             const RunSelection& selection, std::string_view value)
{
    return RewriteRows(document, selection, [value](int, int) { return value; });
}

std::vector<TableDocument::CountedChange> FillDownCountedChanges(const TableDocument& document,
                                                                 const RunSelection& selection,
                                                                 const std::vector<int>& shown_order)
{
    // The first selected block of each column, as shown, holds the column's
    // value. By column: looked up for every selected cell. The columns are
    // those the selection names, so the table is as wide as the selection.
    std::vector<std::optional<std::string>> top;
    const auto take = [&](int block, const std::vector<ColumnSpan>& spans) {
        for (const ColumnSpan& span : spans)
            for (int column = std::max(0, span.first); column <= span.last; ++column) {
                if (std::size_t(column) >= top.size())
                    top.resize(std::size_t(column) + 1);
                if (!top[std::size_t(column)])
                    top[std::size_t(column)] = std::string(CellOf(document.Block(block), column).value_or(""));
            }
    };
    const int lines = document.LineCount();
    if (shown_order.empty()) {
        for (const BlockRun& run : selection)
            if (const int block = std::max(0, run.first); block <= run.last && block < lines)
                take(block, run.spans);
    }
    for (int block : shown_order) {
        const auto selected = std::lower_bound(selection.begin(), selection.end(), block,
                                               [](const BlockRun& run, int wanted) { return run.last < wanted; });
        if (selected != selection.end() && selected->first <= block && block >= 0 && block < lines)
            take(block, selected->spans);
    }
    return RewriteRows(document, selection, [&top](int, int column) {
        return column >= 0 && std::size_t(column) < top.size() && top[std::size_t(column)]
                   ? std::string_view(*top[std::size_t(column)])
                   : std::string_view();
    });
}

std::vector<TableDocument::CountedChange> ClearCountedChanges(const TableDocument& document,
                                                              const RunSelection& selection)
{
    return RewriteRows(document, selection, EmptyValue());
}

std::vector<TableDocument::CountedChange> FillCountedChanges(const TableDocument& document,
                                                             const CellSelection& selection, std::string_view value)
{
    return FillCountedChanges(document, SelectionRuns(selection), value);
}

std::vector<TableDocument::CountedChange> FillDownCountedChanges(const TableDocument& document,
                                                                 const CellSelection& selection,
                                                                 const std::vector<int>& shown_order)
{
    return FillDownCountedChanges(document, SelectionRuns(selection), shown_order);
}

std::vector<TableDocument::CountedChange> ClearCountedChanges(const TableDocument& document,
                                                              const CellSelection& selection)
{
    return ClearCountedChanges(document, SelectionRuns(selection));
}

RunSelection SelectionRuns(const CellSelection& selection)
{
    RunSelection runs;
    for (const auto& [block, spans] : selection) {
        if (!runs.empty() && runs.back().last + 1 == block && runs.back().spans == spans)
            ++runs.back().last;
        else
            runs.push_back({block, block, spans});
    }
    return runs;
}

std::vector<TableDocument::Change> FillChanges(const TableDocument& document, const CellSelection& selection,
                                               std::string_view value)
{
    return WithRemovedBlocks(document, FillCountedChanges(document, selection, value));
}

std::vector<TableDocument::Change> FillDownChanges(const TableDocument& document, const CellSelection& selection,
                                                   const std::vector<int>& shown_order)
{
    return WithRemovedBlocks(document, FillDownCountedChanges(document, selection, shown_order));
}

std::vector<TableDocument::Change> ClearChanges(const TableDocument& document, const CellSelection& selection)
{
    return WithRemovedBlocks(document, ClearCountedChanges(document, selection));
}

CellSelection RectangleSelection(int first_block, int last_block, int first_column, int last_column)
{
    CellSelection selection;
    if (last_block >= first_block)
        selection.reserve(std::size_t(last_block - first_block) + 1);
    for (int block = first_block; block <= last_block; ++block)
        selection.push_back({block, {{first_column, last_column}}});
    return selection;
}

CellSelection SortedSelection(CellSelection cells)
{
    const auto before = [](const CellSelection::value_type& a, const CellSelection::value_type& b) {
        return a.first < b.first;
    };
    // A rectangle's rows come in order: then nothing moves.
    if (std::adjacent_find(cells.begin(), cells.end(),
                           [](const auto& a, const auto& b) { return a.first >= b.first; }) == cells.end())
        return cells;
    std::stable_sort(cells.begin(), cells.end(), before);
    std::size_t kept = 0;
    for (std::size_t i = 1; i < cells.size(); ++i) {
        if (cells[i].first == cells[kept].first) {
            std::vector<ColumnSpan>& spans = cells[kept].second;
            spans.insert(spans.end(), cells[i].second.begin(), cells[i].second.end());
        } else if (++kept != i) {
            cells[kept] = std::move(cells[i]);
        }
    }
    cells.resize(kept + 1);
    return cells;
}

}  // namespace quillory
