// Messages of the table checks, names and paths in single quotes as every
// converter message has them.
#include "table_checks.h"

#include <cerrno>
#include <cstring>

#include "run.h"

namespace qxdiff {

// Turns a failed check on a table into one log message and a return of -1, so a caller need only
// pass the code on. A table read row by row comes in through open_streamed_table, which takes the
// first line as the header; next_keyed_row is then called until it returns 0 or -1. Both work on
// one streamed_table, whose seen map gains a key with each accepted row, so a repeated key is
// caught at its second line.
int take_header(ddf::run& r, const char* path, std::string_view line, table_header& out)
{
    std::string duplicate;
    switch (read_header(line, out, duplicate)) {
    case header_check::ok:
        return 0;
    case header_check::no_header:
        ddf::msg(r, "Table '%s' has no header line (its first line is not a line of column names).\n", path);
        return -1;
    case header_check::duplicate:
        ddf::msg(r, "Table '%s': column '%s' stands twice in the header line.\n", path, duplicate.c_str());
        return -1;
    }
    return -1;
}

int find_key_column(ddf::run& r, const char* path, const table_header& header, const char* key_name, int& out)
{
    if (!key_name) {
        out = 0;
        return 0;
    }
    // A name not found leaves -1 in out, so out is a usable index only after a return of 0.
    out = header.find(key_name);
    if (out < 0) {
        ddf::msg(r, "Table '%s' has no key column '%s'.\n", path, key_name);
        return -1;
    }
    return 0;
}

int check_cell_count(ddf::run& r, const char* path, std::int64_t line, std::size_t cells, std::size_t wanted)
{
    if (cells == wanted)
        return 0;
    ddf::msg(r, "Table '%s', line %lld: %zu cells, but the header line has %zu.\n", path, static_cast<long long>(line),
             cells, wanted);
    return -1;
}

int duplicate_key(ddf::run& r, const char* path, std::string_view key, std::int64_t first, std::int64_t second)
{
    // key is a view with no zero byte at its end, so its length goes along as the precision.
    ddf::msg(r, "Table '%s': key '%.*s' is not unique (lines %lld and %lld).\n", path, static_cast<int>(key.size()),
             key.data(), static_cast<long long>(first), static_cast<long long>(second));
    return -1;
}

int cannot_read(ddf::run& r, const char* path)
{
    ddf::msg(r, "Cannot read table '%s' (%s).\n", path, std::strerror(errno));
    return -1;
}

int open_streamed_table(ddf::run& r, const char* path, streamed_table& t)
{
    t.path = path;
    if (t.in.open(path) != 0)
        return cannot_read(r, path);
    const int rc = t.in.next(t.first_line);
    if (rc < 0)
        return cannot_read(r, path);
    // An empty file has no line at all; the empty view makes take_header report a missing header.
    if (rc == 0)
        t.first_line = {};
    return take_header(r, path, t.first_line, t.header);
}

int next_keyed_row(ddf::run& r, streamed_table& t, int key, std::string_view& line,
                   std::vector<std::string_view>& cells, std::string_view& key_cell)
{
    const std::size_t columns = t.header.names.size();
    for (;;) {
        const int rc = t.in.next(line);
        if (rc < 0)
            return cannot_read(r, t.path);
        if (rc == 0)
            return 0;
        if (!line.empty())
            break;
    }
    split_cells(line, cells);
    if (check_cell_count(r, t.path, t.in.line_number(), cells.size(), columns) != 0)
        return -1;
    key_cell = cells[static_cast<std::size_t>(key)];
    // The map owns a copy of the key, since key_cell points into the reader's buffer, which later
    // reads overwrite. When the key is already there emplace leaves the entry alone, so
    // first->second is still the earlier line.
    auto [first, fresh] = t.seen.emplace(std::string(key_cell), t.in.line_number());
    if (!fresh)
        return duplicate_key(r, t.path, key_cell, first->second, t.in.line_number());
    return 1;
}

}  // namespace qxdiff
