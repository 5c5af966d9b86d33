// OLD is held in memory with an index from key to line; NEW is read line by
// line and each of its rows is compared with OLD's row of the same key at
// once, so memory is one table and its index. The difference table lists the
// column lines first, then NEW's records in NEW's order, then the records
// only OLD has, in OLD's order.
#include "table_compare.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "diff_output.h"
#include "run.h"
#include "table_checks.h"
#include "table_text.h"

namespace qxdiff {

namespace {

// Compares two tables by key and writes their differences as rows of a third. load_old fills an
// old_table, whose lines and by_key are views into its own text, so text must not change while
// they are in use. compare_tables then opens NEW, finds the shared key column, writes the column
// lines and hands over to compare_new_rows, which looks up each NEW row through by_key. The counts
// gathered on the way feed both the summary and the return value, and an input error ends the run
// before the output is committed.
struct old_table {
    std::string text;
    std::vector<table_line> lines;  // lines[0] is the header
    table_header header;
    int key = 0;
    std::unordered_map<std::string_view, std::size_t> by_key;  // key -> index into lines
};

int load_old(ddf::run& r, const diff_command& cmd, old_table& t)
{
    if (read_whole_file(cmd.first_path, t.text) != 0)
        return cannot_read(r, cmd.first_path);
    cut_lines(t.text, t.lines);
    if (take_header(r, cmd.first_path, t.lines.empty() ? std::string_view() : t.lines[0].text, t.header) != 0)
        return -1;
    if (find_key_column(r, cmd.first_path, t.header, cmd.key_column, t.key) != 0)
        return -1;
    t.by_key.reserve(t.lines.size());
    const std::size_t columns = t.header.names.size();
    // i is an index into lines, not a line number: cut_lines drops empty lines, so after a header
    // and one blank line the first row is lines[1] with number 3.
    for (std::size_t i = 1; i < t.lines.size(); ++i) {
        const table_line& l = t.lines[i];
        if (check_cell_count(r, cmd.first_path, l.number, cell_count(l.text), columns) != 0)
            return -1;
        std::string_view key;
        // The cell count was just checked against the header and t.key is a header index, so this
        // lookup can't run out of cells.
        cell_at(l.text, static_cast<std::size_t>(t.key), key);
        auto [it, fresh] = t.by_key.emplace(key, i);
        if (!fresh)
            return duplicate_key(r, cmd.first_path, key, t.lines[it->second].number, l.number);
    }
    return 0;
}

// changed counts records while cells counts cells: a record with two differing cells adds one to
// changed and one to each of two entries of cells.
struct counts {
    std::int64_t changed = 0;
    std::int64_t added = 0;
    std::int64_t removed = 0;
    std::int64_t columns_added = 0;
    std::int64_t columns_dropped = 0;
    std::vector<std::int64_t> cells;  // changed cells per NEW column
};

void print_summary(ddf::run& r, const counts& n, const table_header& new_header)
{
    ddf::msg(r, "\nRecords changed  :  %lld\n", static_cast<long long>(n.changed));
    ddf::msg(r, "Records added    :  %lld\n", static_cast<long long>(n.added));
    ddf::msg(r, "Records removed  :  %lld\n", static_cast<long long>(n.removed));
    ddf::msg(r, "Columns added    :  %lld\n", static_cast<long long>(n.columns_added));
    ddf::msg(r, "Columns dropped  :  %lld\n", static_cast<long long>(n.columns_dropped));
    bool any = false;
    for (std::size_t c = 0; c < n.cells.size(); ++c) {
        // Columns without changes are left out, and the heading is printed just before the first
        // column that has some, so it never stands alone.
        if (n.cells[c] == 0)
            continue;
        if (!any)
            ddf::msg(r, "Changed cells per column:\n");
        any = true;
        ddf::msg(r, "  %s :  %lld\n", new_header.names[c].c_str(), static_cast<long long>(n.cells[c]));
    }
    ddf::msg(r, "\n");
}

// Walks NEW and writes the lines of its records. 0, or -1 after the message.
int compare_new_rows(ddf::run& r, const value_rules& rules, const old_table& old, streamed_table& in, int key,
                     table_sink& out, counts& n)
{
    const table_header& header = in.header;
    const std::size_t columns = header.names.size();
    // For each NEW column, OLD's column of that name or -1.
    std::vector<int> old_column(columns, -1);
    for (std::size_t c = 0; c < columns; ++c)
        old_column[c] = old.header.find(header.names[c]);
    std::vector<cell_kind> kinds = rules.by_value ? column_kinds(r, header.names) : std::vector<cell_kind>();
    kinds.resize(columns, cell_kind::text);

    // One flag per entry of old.lines, set when a NEW row has that key; a row still at 0 after the
    // walk was removed. Entry 0 is the header, which the last loop skips.
    std::vector<char> matched(old.lines.size(), 0);
    in.seen.reserve(old.lines.size());
    std::vector<std::string_view> cells;
    std::vector<std::string_view> old_cells;
    std::string_view line;
    std::string_view k;
    for (;;) {
        const int rc = next_keyed_row(r, in, key, line, cells, k);
        if (rc < 0)
            return -1;
        if (rc == 0)
            break;
        auto found = old.by_key.find(k);
        if (found == old.by_key.end()) {
            ++n.added;
            // With columns id, name, extra, v and key id, the new row 3, c, empty, 8 gives an
            // (added) line, then one line for name and one for v. The key already stands in each
            // line, and an empty cell shows by having no line.
            out.put_line(k, added_word, "", "");
            for (std::size_t c = 0; c < columns; ++c) {
                if (c != static_cast<std::size_t>(key) && !cells[c].empty())
                    out.put_line(k, header.names[c], "", cells[c]);
            }
            continue;
        }
        matched[found->second] = 1;
        split_cells(old.lines[found->second].text, old_cells);
        bool changed = false;
        for (std::size_t c = 0; c < columns; ++c) {
            const int oc = old_column[c];
            // A column OLD lacks has its own (column) line already, so its cells give no lines
            // here and don't make the record count as changed.
            if (oc < 0)
                continue;
            const std::string_view before = old_cells[static_cast<std::size_t>(oc)];
            if (same_value(kinds[c], before, cells[c], rules))
                continue;
            changed = true;
            ++n.cells[c];
            out.put_line(k, header.names[c], before, cells[c]);
        }
        if (changed)
            ++n.changed;
    }
    for (std::size_t i = 1; i < old.lines.size(); ++i) {
        if (matched[i])
            continue;
        std::string_view gone_key;
        cell_at(old.lines[i].text, static_cast<std::size_t>(old.key), gone_key);
        ++n.removed;
        out.put_line(gone_key, removed_word, "", "");
    }
    return 0;
}

}  // namespace

int compare_tables(ddf::run& r, const diff_command& cmd, const value_rules& rules)
{
    old_table old;
    if (load_old(r, cmd, old) != 0)
        return -1;
    streamed_table in;
    if (open_streamed_table(r, cmd.second_path, in) != 0)
        return -1;
    const table_header& header = in.header;
    // The key is the same column in both: by -k's name, else OLD's first.
    const char* key_name = cmd.key_column ? cmd.key_column : old.header.names[0].c_str();
    int key = 0;
    // key_name is never nullptr here, so NEW is searched by name: if OLD starts with id and NEW's
    // columns are name, id, key becomes 1.
    if (find_key_column(r, cmd.second_path, header, key_name, key) != 0)
        return -1;

    // Opened only after all of OLD and both headers have passed their checks, so those errors come
    // before any output is begun.
    table_sink out;
    if (out.open(r.messages, cmd.output_path) != 0) {
        ddf::msg(r, "Cannot open output file '%s'.\n", cmd.output_path);
        return -1;
    }
    out.put(diff_header);
    out.put("\n");
    counts n;
    // compare_new_rows indexes cells by NEW column, so it needs its full length first.
    n.cells.assign(header.names.size(), 0);
    for (const std::string& name : old.header.names) {
        if (header.find(name) < 0) {
            ++n.columns_dropped;
            out.put_line(column_word, name, name, "");
        }
    }
    for (const std::string& name : header.names) {
        if (old.header.find(name) < 0) {
            ++n.columns_added;
            out.put_line(column_word, name, "", name);
        }
    }
    if (compare_new_rows(r, rules, old, in, key, out, n) != 0) {
        out.discard();
        return -1;
    }
    if (out.commit() != 0) {
        ddf::msg(r, "Cannot write output file '%s' (%s).\n", cmd.output_path ? cmd.output_path : "(standard output)",
                 std::strerror(errno));
        return -1;
    }
    print_summary(r, n, header);
    // Order plays no part: rows moved about or columns swapped in NEW still give 0, as records
    // match by key and columns by name.
    const bool equal =
        n.changed == 0 && n.added == 0 && n.removed == 0 && n.columns_added == 0 && n.columns_dropped == 0;
    ddf::msg_line(r, equal ? "The tables are equal." : "The tables differ.");
    return equal ? 0 : 1;
}

}  // namespace qxdiff
