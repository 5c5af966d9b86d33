// Reading the tables qxdiff works on: whole files or line by line in large
// blocks, lines cut into tab-separated cells, and the header line checked
// for the column names qxdisasm writes. Nothing here prints.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qxdiff {

// Reads all of path into out. 0, or -1 with errno.
int read_whole_file(const char* path, std::string& out);

// Cuts line at every tab into cells (views into line).
void split_cells(std::string_view line, std::vector<std::string_view>& cells);

// The number of cells of line: its tabs plus one.
std::size_t cell_count(std::string_view line);

// The cell at index column, or false when the line has fewer cells.
bool cell_at(std::string_view line, std::size_t column, std::string_view& cell);

// A line without its line feed and without one carriage return before it,
// so tables saved with CR LF line ends read as the same cells.
std::string_view strip_line_end(std::string_view line);

// Hands out the lines of a file one by one, read in blocks of at least
// block_size bytes; a line longer than the block grows the buffer.
class line_reader {
public:
    static constexpr std::size_t block_size = 4u << 20;  // bytes read at a time

    line_reader() = default;
    ~line_reader();
    line_reader(const line_reader&) = delete;
    line_reader& operator=(const line_reader&) = delete;

    int open(const char* path);  // 0, or -1 with errno
    // 1 with the next line (line end stripped; valid until the next call),
    // 0 at the end of the file, -1 on a read error.
    int next(std::string_view& line);
    // 1-based number of the line last handed out.
    std::int64_t line_number() const { return line_number_; }

private:
    int fill();

    std::FILE* file_ = nullptr;
    std::string buf_;
    std::size_t pos_ = 0;  // first byte not handed out
    std::size_t end_ = 0;  // one past the last byte read
    bool eof_ = false;
    std::int64_t line_number_ = 0;
};

// The cut lines of a table held in memory: its header and its data lines
// (empty lines left out, as the assembler leaves them out), with their
// 1-based line numbers for messages.
struct table_line {
    std::string_view text;
    std::int64_t number;
};

void cut_lines(std::string_view text, std::vector<table_line>& lines);

// A header line's column names and where each stands.
struct table_header {
    std::vector<std::string> names;
    std::unordered_map<std::string, int> index;

    // The column of name, or -1.
    int find(std::string_view name) const;
};

enum class header_check { ok, no_header, duplicate };

// Takes the header from line. A header is a line of names as qxdisasm
// writes them, each beginning with a letter or an underscore; anything else
// is data (no_header); a UTF-8 byte order mark before the first name is
// dropped. A name given twice sets duplicate_name.
header_check read_header(std::string_view line, table_header& out, std::string& duplicate_name);

}  // namespace qxdiff
