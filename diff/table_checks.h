// The checks both of qxdiff's modes make of a table as they read it, each
// printing the message that names the table and the line: the header line,
// the key column, the number of cells of a row, a key given twice.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

}  // namespace qxdiff
