// The union is built once from the three tables; the key column is the first
// column, as qxdiff's default is. Cells are copied into per-row vectors, so a
// table of the size the window edits costs about twice its text here.
#include "compare_table.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace quillory {

namespace {

// Merges two tables of tab-separated lines into one grid and tells how each cell differs. The
// constructor does all the building, in an order that matters: columns, rows, the changed cells
// found by key and column name, and last the list of differences, which needs those cells sorted.
// After that text, mark, oldText, step and summary just read the result. Columns and rows hold
// indices into each table's own cells, with -1 for a table that lacks them, and a changed cell is
// known by its position in the grid.
std::vector<std::string> Cells(std::string_view line)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            cells.emplace_back(line.substr(start));
            return cells;
        }
        cells.emplace_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// The data rows of a table as cells, without empty lines.
std::vector<std::vector<std::string>> DataRows(const LineList& table)
{
    std::vector<std::vector<std::string>> rows;
    for (std::size_t k = 1; k < table.size(); ++k) {
        if (!table[k].empty())
            rows.push_back(Cells(table[k]));
    }
    return rows;
}

// text() returns a reference, so the empty answer needs an object that outlives the call.
const std::string kEmpty;

}  // namespace

CompareTable::CompareTable(const LineList& old_table, const LineList& new_table, const LineList& differences)
{
    const std::vector<std::string> old_names = old_table.empty() ? std::vector<std::string>() : Cells(old_table[0]);
    const std::vector<std::string> new_names = new_table.empty() ? std::vector<std::string>() : Cells(new_table[0]);
    std::unordered_map<std::string, int> column_of;
    for (std::size_t k = 0; k < old_names.size(); ++k) {
        column_of.emplace(old_names[k], static_cast<int>(columns_.size()));
        columns_.push_back({old_names[k], CompareMark::DroppedColumn, static_cast<int>(k), -1});
    }
    // A name already known from OLD turns its dropped column into a shared one, and a new name is
    // appended. With OLD "id, a, b" and NEW "id, b, c" the indices (old, new) become id (0, 0), a
    // (1, -1), b (2, 1) and c (-1, 2).
    for (std::size_t k = 0; k < new_names.size(); ++k) {
        auto [it, fresh] = column_of.emplace(new_names[k], static_cast<int>(columns_.size()));
        if (fresh) {
            columns_.push_back({new_names[k], CompareMark::AddedColumn, -1, static_cast<int>(k)});
        } else {
            Column& c = columns_[static_cast<std::size_t>(it->second)];
            c.mark = CompareMark::Same;
            c.new_index = static_cast<int>(k);
        }
    }

    old_cells_ = DataRows(old_table);
    new_cells_ = DataRows(new_table);
    // The key is the first column of the union, which is OLD's first unless OLD has no lines. Its
    // place in NEW may differ, hence two indices. A row too short to reach its key gets the empty
    // key.
    const int old_key = columns_.empty() ? -1 : columns_[0].old_index;
    const int new_key = columns_.empty() ? -1 : columns_[0].new_index;
    std::unordered_map<std::string, int> row_of;
    for (std::size_t k = 0; k < new_cells_.size(); ++k) {
        const auto& cells = new_cells_[k];
        const std::string key = new_key >= 0 && static_cast<std::size_t>(new_key) < cells.size()
                                    ? cells[static_cast<std::size_t>(new_key)]
                                    : std::string();
        // The row number must be taken before the push. When a key repeats, emplace keeps the
        // first row for lookups, though the later one still gets a row of its own.
        row_of.emplace(key, static_cast<int>(rows_.size()));
        rows_.push_back({-1, static_cast<int>(k)});
        keys_.push_back(key);
    }
    for (std::size_t k = 0; k < old_cells_.size(); ++k) {
        const auto& cells = old_cells_[k];
        const std::string key = old_key >= 0 && static_cast<std::size_t>(old_key) < cells.size()
                                    ? cells[static_cast<std::size_t>(old_key)]
                                    : std::string();
        // A key that NEW also has joins that row by setting its old_line; any other key adds a row
        // after NEW's.
        auto [it, fresh] = row_of.emplace(key, static_cast<int>(rows_.size()));
        if (fresh) {
            rows_.push_back({static_cast<int>(k), -1});
            keys_.push_back(key);
        } else {
            rows_[static_cast<std::size_t>(it->second)].old_line = static_cast<int>(k);
        }
    }

    // The changed cells as qxdiff judged them.
    const std::size_t width = columns_.size();
    std::vector<char> row_changed(rows_.size(), 0);
    for (std::size_t k = 1; k < differences.size(); ++k) {
        // A usable line has four cells: key, column name, old text and one not read here.
        // Bracketed entries are skipped because added and removed columns and rows are already
        // known from the union.
        const std::vector<std::string> d = Cells(differences[k]);
        if (d.size() != 4 || d[0] == "(column)" || d[1] == "(added)" || d[1] == "(removed)")
            continue;
        auto r = row_of.find(d[0]);
        auto c = column_of.find(d[1]);
        if (r == row_of.end() || c == column_of.end())
            continue;
        const Row& row = rows_[static_cast<std::size_t>(r->second)];
        if (row.old_line < 0 || row.new_line < 0)
            continue;  // the cells of an added record
        // Row and column are packed into one number: with 4 columns, row 2 and column 1 give 2 * 4
        // + 1 = 9, and 9 / 4 and 9 % 4 give them back.
        changed_.emplace_back(static_cast<std::size_t>(r->second) * width + static_cast<std::size_t>(c->second), d[2]);
        row_changed[static_cast<std::size_t>(r->second)] = 1;
    }
    // The difference lines need not follow the union's row and column order. The binary searches
    // in mark() and oldText() and the single pass below depend on this sort.
    std::sort(changed_.begin(), changed_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    // Header differences carry row -1 and go in first, which keeps the list in the reading order
    // that step() relies on.
    for (std::size_t c = 0; c < width; ++c) {
        if (columns_[c].mark != CompareMark::Same)
            differences_.push_back({-1, static_cast<int>(c)});
    }
    // Moves through changed_ once alongside the rows. Rows missing from one table were kept out of
    // changed_, so skipping them below cannot leave an entry that holds up the walk.
    std::size_t next_changed = 0;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const Row& row = rows_[r];
        if (row.old_line < 0 || row.new_line < 0) {
            differences_.push_back({static_cast<int>(r), 0});
            ++(row.old_line < 0 ? added_rows_ : removed_rows_);
            continue;
        }
        // The flag is 0 or 1, so a record with several changed cells counts once.
        changed_rows_ += row_changed[r];
        for (; next_changed < changed_.size() && changed_[next_changed].first / width == r; ++next_changed)
            differences_.push_back({static_cast<int>(r), static_cast<int>(changed_[next_changed].first % width)});
    }
}

// A row in both tables that is too short in NEW shows as empty and does not fall back to OLD's
// text. A row only OLD has shows empty under an added column, as neither table holds a value
// there.
const std::string& CompareTable::text(int row, int column) const
{
    const Row& r = rows_[static_cast<std::size_t>(row)];
    const Column& c = columns_[static_cast<std::size_t>(column)];
    auto cell = [](const std::vector<std::string>& cells, int index) -> const std::string& {
        return index >= 0 && static_cast<std::size_t>(index) < cells.size() ? cells[static_cast<std::size_t>(index)]
                                                                            : kEmpty;
    };
    if (r.new_line >= 0 && c.new_index >= 0)
        return cell(new_cells_[static_cast<std::size_t>(r.new_line)], c.new_index);
    if (r.old_line >= 0 && c.old_index >= 0)
        return cell(old_cells_[static_cast<std::size_t>(r.old_line)], c.old_index);
    return kEmpty;
}

// The row's state wins over the column's, and both win over the cell's: a cell of an added row
// under a dropped column is AddedRow.
CompareMark CompareTable::mark(int row, int column) const
{
    const Row& r = rows_[static_cast<std::size_t>(row)];
    if (r.old_line < 0)
        return CompareMark::AddedRow;
    if (r.new_line < 0)
        return CompareMark::RemovedRow;
    const CompareMark column_mark = columns_[static_cast<std::size_t>(column)].mark;
    if (column_mark != CompareMark::Same)
        return column_mark;
    const std::size_t at = static_cast<std::size_t>(row) * columns_.size() + static_cast<std::size_t>(column);
    auto it = std::lower_bound(changed_.begin(), changed_.end(), at,
                               [](const auto& entry, std::size_t position) { return entry.first < position; });
    return it != changed_.end() && it->first == at ? CompareMark::Changed : CompareMark::Same;
}

// An empty result can also mean that the old text was empty; mark() tells the two apart.
std::string CompareTable::oldText(int row, int column) const
{
    const std::size_t at = static_cast<std::size_t>(row) * columns_.size() + static_cast<std::size_t>(column);
    auto it = std::lower_bound(changed_.begin(), changed_.end(), at,
                               [](const auto& entry, std::size_t position) { return entry.first < position; });
    return it != changed_.end() && it->first == at ? it->second : std::string();
}

// The comparison is strict, so a difference at `from` itself is passed over unless wrapping leads
// back to it. With differences at (-1, 2), (0, 3) and (4, 1), going forward from (0, 3) gives 2
// and from (4, 1) gives 0, while going back from (-1, 2) gives 2.
int CompareTable::step(CompareCell from, bool forward) const
{
    if (differences_.empty())
        return -1;
    auto before = [](const CompareCell& a, const CompareCell& b) {
        return a.row < b.row || (a.row == b.row && a.column < b.column);
    };
    const int count = static_cast<int>(differences_.size());
    if (forward) {
        for (int k = 0; k < count; ++k) {
            if (before(from, differences_[static_cast<std::size_t>(k)]))
                return k;
        }
        return 0;
    }
    for (int k = count - 1; k >= 0; --k) {
        if (before(differences_[static_cast<std::size_t>(k)], from))
            return k;
    }
    return count - 1;
}

// Equality is judged by the difference list, so tables that differ just by one added column still
// get the full line: "0 records changed (0 cells), 0 added, 0 removed; 1 column added, 0 dropped".
std::string CompareTable::summary() const
{
    int added_columns = 0;
    int dropped_columns = 0;
    for (const Column& c : columns_) {
        added_columns += c.mark == CompareMark::AddedColumn;
        dropped_columns += c.mark == CompareMark::DroppedColumn;
    }
    if (differences_.empty())
        return "The tables are equal.";
    auto plural = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    return plural(changed_rows_, "record", "records") + " changed (" +
           plural(static_cast<int>(changed_.size()), "cell", "cells") + "), " + std::to_string(added_rows_) +
           " added, " + std::to_string(removed_rows_) + " removed; " + plural(added_columns, "column", "columns") +
           " added, " + std::to_string(dropped_columns) + " dropped";
}

}  // namespace quillory
