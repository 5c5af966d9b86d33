// CHANGES is held in memory and grouped by key; BASE is read line by line and
// written at once, a row untouched by the changes byte for byte as it came.
// Added records are appended in the order CHANGES lists them.
#include "change_apply.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "diff_output.h"
#include "run.h"
#include "table_checks.h"
#include "table_compare.h"
#include "table_text.h"

namespace qxdiff {

namespace {

// One line of CHANGES without its key. The views point into change_set::text; the line number
// serves the messages.
struct change {
    std::string_view column;
    std::string_view old_value;
    std::string_view new_value;
    std::int64_t line;
};

enum class record_kind { changed, added, removed };

struct record_changes {
    // Stays changed unless the key's first line carries the added or removed word.
    record_kind kind = record_kind::changed;
    std::vector<change> cells;  // changed cells, or an added record's cells
    bool found = false;         // BASE has the key
};

// Owns the text that the views in columns, records and order point into. Once load_changes has
// filled it, text must be neither modified nor moved, or keys and cells dangle.
struct change_set {
    std::string text;
    std::vector<change> columns;  // the "(column)" lines
    std::unordered_map<std::string_view, record_changes> records;
    // The map has no useful order, so this list gives the messages and the appended records a
    // stable one. Each key stands here once, and each has an entry in records.
    std::vector<std::string_view> order;  // keys in CHANGES' order
};

// The counters have different units: applied counts cells, added and removed count records, and
// already mixes columns, cells and records. Any conflict makes apply_changes drop the output.
struct tally {
    std::int64_t applied = 0;
    std::int64_t already = 0;
    std::int64_t added = 0;
    std::int64_t removed = 0;
    std::int64_t conflicts = 0;
};

// The base text is printed without quotes of its own, so callers pass a cell through quoted() and
// a reason such as "(no such record)" bare; that way a reader can tell the two apart.
void report_conflict(ddf::run& r, tally& t, std::string_view key, std::string_view column, std::string_view old_value,
                     std::string_view new_value, std::string_view base)
{
    if (t.conflicts == 0)
        ddf::msg(r, "\nConflicts (key, column, old, new, base):\n");
    ++t.conflicts;
    // The views are not null-terminated, so each one is printed with an explicit length.
    ddf::msg(r, "  '%.*s'  '%.*s'  '%.*s'  '%.*s'  %.*s\n", static_cast<int>(key.size()), key.data(),
             static_cast<int>(column.size()), column.data(), static_cast<int>(old_value.size()), old_value.data(),
             static_cast<int>(new_value.size()), new_value.data(), static_cast<int>(base.size()), base.data());
}

// The result is a temporary. Passing it straight to report_conflict is fine, since it lives until
// that call ends; a string_view kept longer would dangle.
std::string quoted(std::string_view v)
{
    std::string s = "'";
    s.append(v);
    s.push_back('\'');
    return s;
}

// Reads CHANGES into cs and checks its form only; whether it fits BASE is decided later by
// check_columns and apply_rows. On failure the message is printed and cs may be half filled, so
// the caller must not use it.
int load_changes(ddf::run& r, const char* path, change_set& cs)
{
    if (read_whole_file(path, cs.text) != 0)
        return cannot_read(r, path);
    std::vector<table_line> lines;
    cut_lines(cs.text, lines);
    if (lines.empty() || lines[0].text != diff_header) {
        ddf::msg(r, "Table '%s' is not a difference table (its header line is not key, column, old, new).\n", path);
        return -1;
    }
    std::vector<std::string_view> cells;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        split_cells(lines[i].text, cells);
        if (check_cell_count(r, path, lines[i].number, cells.size(), 4) != 0)
            return -1;
        const change c{cells[1], cells[2], cells[3], lines[i].number};
        // Column lines don't belong to a record, so they are set aside before the key gets an
        // entry in records.
        if (cells[0] == column_word) {
            cs.columns.push_back(c);
            continue;
        }
        // Finds the record or creates it; fresh is true only for the key's first line, which keeps
        // order free of duplicates.
        auto [it, fresh] = cs.records.try_emplace(cells[0]);
        record_changes& rec = it->second;
        if (fresh)
            cs.order.push_back(cells[0]);
        if (c.column == added_word || c.column == removed_word) {
            const record_kind kind = c.column == added_word ? record_kind::added : record_kind::removed;
            // The added or removed word must open its record, because the kind decides how the
            // lines after it are read. A change line for key 7 followed by an added line for key 7
            // is refused, and so is a second added line.
            if (!fresh) {
                ddf::msg(r, "Table '%s', line %lld: key '%.*s' has a line before this one.\n", path,
                         static_cast<long long>(c.line), static_cast<int>(cells[0].size()), cells[0].data());
                return -1;
            }
            rec.kind = kind;
            continue;
        }
        // An added record may go on with lines that carry its cells, but nothing can follow a
        // removal.
        if (rec.kind == record_kind::removed) {
            ddf::msg(r, "Table '%s', line %lld: key '%.*s' is removed, but has a change.\n", path,
                     static_cast<long long>(c.line), static_cast<int>(cells[0].size()), cells[0].data());
            return -1;
        }
        // Refusing a repeated column means the order of a record's lines can't affect the result:
        // with hp 10 to 20 and hp 10 to 30 both present, neither would be the right one to pick.
        for (const change& before : rec.cells) {
            if (before.column == c.column) {
                ddf::msg(r, "Table '%s': key '%.*s', column '%.*s' stands twice (lines %lld and %lld).\n", path,
                         static_cast<int>(cells[0].size()), cells[0].data(), static_cast<int>(c.column.size()),
                         c.column.data(), static_cast<long long>(before.line), static_cast<long long>(c.line));
                return -1;
            }
        }
        rec.cells.push_back(c);
    }
    return 0;
}

// A column added (new holds its name) must be in BASE, a dropped one (old
// holds it) must not: BASE's columns are the new client's, never changed here.
void check_columns(ddf::run& r, const change_set& cs, const table_header& header, tally& t)
{
    for (const change& c : cs.columns) {
        // The change agrees with BASE when an added column exists or a dropped one doesn't; both
        // count as already applied.
        const bool has = header.find(c.column) >= 0;
        if (!c.new_value.empty() && !has)
            report_conflict(r, t, column_word, c.column, c.old_value, c.new_value, "(no such column)");
        else if (c.new_value.empty() && has)
            report_conflict(r, t, column_word, c.column, c.old_value, c.new_value, "(the column is there)");
        else
            ++t.already;
    }
}

// BASE's layout, shared by all its rows: key is the index of the key column in header.names, and
// kinds has one entry per name, in the same order.
struct base_table {
    table_header header;
    int key = 0;
    std::vector<cell_kind> kinds;
};

// Applies a record's changes to BASE's cells. False when nothing changed.
bool apply_to_row(ddf::run& r, const base_table& b, const value_rules& rules, std::string_view key,
                  const record_changes& rec, std::vector<std::string_view>& cells, tally& t)
{
    bool touched = false;
    for (const change& c : rec.cells) {
        const int col = b.header.find(c.column);
        if (col < 0) {
            report_conflict(r, t, key, c.column, c.old_value, c.new_value, "(no such column)");
            // The remaining cells are still tried, so one run lists all conflicts of the record.
            continue;
        }
        // A reference into the row, so the assignment below changes what put_row will write. The
        // new view points into change_set::text, which outlives the row.
        std::string_view& cell = cells[static_cast<std::size_t>(col)];
        const cell_kind kind = b.kinds[static_cast<std::size_t>(col)];
        // The new value is tested first, so applying the same changes twice does no harm. For hp
        // 10 to 20, a cell of 10 becomes 20, a cell of 20 counts as already applied, and a cell of
        // 15 is a conflict.
        if (same_value(kind, cell, c.new_value, rules)) {
            ++t.already;
        } else if (same_value(kind, cell, c.old_value, rules)) {
            cell = c.new_value;
            touched = true;
            ++t.applied;
        } else {
            report_conflict(r, t, key, c.column, c.old_value, c.new_value, quoted(cell));
        }
    }
    return touched;
}

// An added record that BASE has already: the same record (every carried
// cell, and empty cells elsewhere) counts as applied, else each differing
// cell is a conflict.
void check_added_present(ddf::run& r, const base_table& b, const value_rules& rules, std::string_view key,
                         const record_changes& rec, const std::vector<std::string_view>& cells, tally& t)
{
    // Starts as empty views, so a BASE column that CHANGES doesn't mention is expected to be
    // empty.
    std::vector<std::string_view> wanted(cells.size());
    wanted[static_cast<std::size_t>(b.key)] = key;
    for (const change& c : rec.cells) {
        const int col = b.header.find(c.column);
        if (col < 0) {
            report_conflict(r, t, key, c.column, c.old_value, c.new_value, "(no such column)");
            continue;
        }
        wanted[static_cast<std::size_t>(col)] = c.new_value;
    }
    bool same = true;
    for (std::size_t col = 0; col < cells.size(); ++col) {
        if (!same_value(b.kinds[col], cells[col], wanted[col], rules)) {
            same = false;
            // There is no old value for an added record, so that place in the message stays empty.
            report_conflict(r, t, key, b.header.names[col], "", wanted[col], quoted(cells[col]));
        }
    }
    if (same)
        ++t.already;
}

void put_row(table_sink& out, const std::vector<std::string_view>& cells)
{
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0)
            out.put("\t");
        out.put(cells[c]);
    }
    out.put("\n");
}

// Works in two stages: it streams BASE once, treating each row by its record in cs, then goes
// through cs.order for the keys BASE didn't have. Conflicts are only counted and don't stop it; -1
// means a row could not be read.
int apply_rows(ddf::run& r, const value_rules& rules, change_set& cs, streamed_table& in, base_table& b,
               table_sink& out, tally& t)
{
    const std::size_t columns = b.header.names.size();
    std::vector<std::string_view> cells;
    std::string_view line;
    std::string_view row_key;
    for (;;) {
        const int rc = next_keyed_row(r, in, b.key, line, cells, row_key);
        if (rc < 0)
            return -1;
        if (rc == 0)
            break;
        auto it = cs.records.find(row_key);
        if (it == cs.records.end()) {
            out.put(line);
            out.put("\n");
            continue;
        }
        record_changes& rec = it->second;
        // The loops after the streaming rely on this mark to tell which records BASE lacked.
        rec.found = true;
        switch (rec.kind) {
        // Writing nothing is what removes the row.
        case record_kind::removed:
            ++t.removed;
            break;
        case record_kind::added:
            // BASE's row is kept in either case; the check only decides between already applied
            // and conflicts.
            check_added_present(r, b, rules, row_key, rec, cells, t);
            out.put(line);
            out.put("\n");
            break;
        case record_kind::changed:
            // Only a row with a replaced cell is joined anew; otherwise the original line goes
            // out.
            if (apply_to_row(r, b, rules, row_key, rec, cells, t)) {
                put_row(out, cells);
            } else {
                out.put(line);
                out.put("\n");
            }
            break;
        }
    }
    // What BASE lacks: changes without their record conflict, a removal is
    // already done, an added record is appended.
    for (std::string_view key : cs.order) {
        // The lookup never inserts, since load_changes adds a key to order only together with its
        // entry in records.
        const record_changes& rec = cs.records[key];
        if (rec.found)
            continue;
        if (rec.kind == record_kind::removed) {
            ++t.already;
        } else if (rec.kind == record_kind::changed) {
            // Reports each cell the user changed, not just the missing key, so that no edit is
            // lost from the list.
            for (const change& c : rec.cells)
                report_conflict(r, t, key, c.column, c.old_value, c.new_value, "(no such record)");
        }
    }
    std::vector<std::string_view> row(columns);
    for (std::string_view key : cs.order) {
        const record_changes& rec = cs.records[key];
        if (rec.found || rec.kind != record_kind::added)
            continue;
        // One buffer serves all added records, so it is emptied each time; otherwise a cell of the
        // previous record would show up in a column this one doesn't set.
        row.assign(columns, std::string_view());
        row[static_cast<std::size_t>(b.key)] = key;
        for (const change& c : rec.cells) {
            const int col = b.header.find(c.column);
            if (col < 0)
                report_conflict(r, t, key, c.column, c.old_value, c.new_value, "(no such column)");
            else
                row[static_cast<std::size_t>(col)] = c.new_value;
        }
        put_row(out, row);
        // Counted even after a missing column: the conflict keeps both the output and this total
        // from being used.
        ++t.added;
    }
    return 0;
}

}  // namespace

// Both inputs are opened and the key column found before the output is opened, so a bad file name
// or key ends the run without touching the target.
int apply_changes(ddf::run& r, const diff_command& cmd, const value_rules& rules)
{
    change_set cs;
    if (load_changes(r, cmd.first_path, cs) != 0)
        return -1;
    streamed_table in;
    if (open_streamed_table(r, cmd.second_path, in) != 0)
        return -1;
    base_table b;
    b.header = in.header;
    if (find_key_column(r, cmd.second_path, b.header, cmd.key_column, b.key) != 0)
        return -1;
    // Without a definition the list is empty and the resize below makes every column text. With
    // one, column_kinds gives one kind per name and the resize changes nothing.
    b.kinds = rules.by_value ? column_kinds(r, b.header.names) : std::vector<cell_kind>();
    b.kinds.resize(b.header.names.size(), cell_kind::text);

    table_sink out;
    if (out.open(r.messages, cmd.output_path) != 0) {
        ddf::msg(r, "Cannot open output file '%s'.\n", cmd.output_path);
        return -1;
    }
    // The header goes out as it came, since changes never alter BASE's columns.
    out.put(in.first_line);
    out.put("\n");
    tally t;
    // A column conflict doesn't end the run here: the rows are still gone through, so the user
    // sees all conflicts at once.
    check_columns(r, cs, b.header, t);
    if (apply_rows(r, rules, cs, in, b, out, t) != 0) {
        out.discard();
        return -1;
    }
    // Rows have been passed to the sink by now, so the output must be discarded, not merely left
    // uncommitted. The status is 1, which the driver turns into status_differ.
    if (t.conflicts > 0) {
        out.discard();
        ddf::msg(r, "\n%lld conflict(s): output file '%s' not written.\n", static_cast<long long>(t.conflicts),
                 cmd.output_path);
        return 1;
    }
    if (out.commit() != 0) {
        ddf::msg(r, "Cannot write output file '%s' (%s).\n", cmd.output_path, std::strerror(errno));
        return -1;
    }
    ddf::msg(r, "\nChanges applied  :  %lld\n", static_cast<long long>(t.applied));
    ddf::msg(r, "Already applied  :  %lld\n", static_cast<long long>(t.already));
    ddf::msg(r, "Records added    :  %lld\n", static_cast<long long>(t.added));
    ddf::msg(r, "Records removed  :  %lld\n\n", static_cast<long long>(t.removed));
    return 0;
}

}  // namespace qxdiff
