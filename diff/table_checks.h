// The checks both of qxdiff's modes make of a table as they read it, each
// printing the message that names the table and the line: the header line,
// the key column, the number of cells of a row, a key given twice; and the
// reading of a table's rows with those checks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "table_text.h"

namespace ddf {
struct run;
}  // namespace ddf

namespace qxdiff {

// Reads the header from line (the table's first line). 0, or -1 after the
// message.
int take_header(ddf::run& r, const char* path, std::string_view line, table_header& out);

// The key column's index in header: key_name, or the first column when
// key_name is nullptr. 0, or -1 after the message.
int find_key_column(ddf::run& r, const char* path, const table_header& header, const char* key_name, int& out);

// 0 when a row has as many cells as the header, else -1 after the message.
int check_cell_count(ddf::run& r, const char* path, std::int64_t line, std::size_t cells, std::size_t wanted);

// The message for a key found twice; returns -1.
int duplicate_key(ddf::run& r, const char* path, std::string_view key, std::int64_t first, std::int64_t second);

// The message for a file that cannot be read; returns -1.
int cannot_read(ddf::run& r, const char* path);

// A table read line by line: its header line first, then its data rows,
// each refused when its cells are not the header's or its key was seen.
struct streamed_table {
    const char* path = nullptr;
    line_reader in;
    std::string_view first_line;  // valid until the first next_keyed_row
    table_header header;
    std::unordered_map<std::string, std::int64_t> seen;  // keys and their lines
};

// Opens path and takes its header line. 0, or -1 after the message.
int open_streamed_table(ddf::run& r, const char* path, streamed_table& t);

// The next data row (empty lines passed over): line, its cells and the cell
// at key. 1 with a row, 0 at the end, -1 after the message.
int next_keyed_row(ddf::run& r, streamed_table& t, int key, std::string_view& line,
                   std::vector<std::string_view>& cells, std::string_view& key_cell);

}  // namespace qxdiff
