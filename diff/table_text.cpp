// Block reads and line cutting with memchr, so a 100 MB table is cut in a
// few tens of milliseconds; cells are views into the line, never copies.
#include "table_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "file_system.h"

namespace qxdiff {

namespace {

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool starts_like_name(unsigned char c)
{
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

}  // namespace

int read_whole_file(const char* path, std::string& out)
{
    out.clear();
    std::unique_ptr<std::FILE, file_closer> f(platform::open_stream(path, "rb"));
    if (!f)
        return -1;
    // Sized once from the file's length where it has one, so a table costs
    // its own size and no more; a pipe or a file that grows is read on in
    // blocks after that.
    std::size_t used = 0;
    if (std::fseek(f.get(), 0, SEEK_END) == 0) {
        const long length = std::ftell(f.get());
        if (length > 0)
            out.resize(static_cast<std::size_t>(length) + 1);
        std::rewind(f.get());
    }
    for (;;) {
        if (out.size() == used)
            out.resize(std::max<std::size_t>(out.size() * 2, line_reader::block_size));
        const std::size_t got = std::fread(out.data() + used, 1, out.size() - used, f.get());
        used += got;
        if (got == 0) {
            if (std::ferror(f.get())) {
                out.clear();
                errno = EIO;
                return -1;
            }
            break;
        }
    }
    out.resize(used);
    return 0;
}

void split_cells(std::string_view line, std::vector<std::string_view>& cells)
{
    cells.clear();
    const char* p = line.data();
    std::size_t left = line.size();
    for (;;) {
        const void* tab = left ? std::memchr(p, '\t', left) : nullptr;
        if (!tab) {
            cells.emplace_back(p, left);
            return;
        }
        const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(tab) - p);
        cells.emplace_back(p, n);
        p += n + 1;
        left -= n + 1;
    }
}

std::size_t cell_count(std::string_view line)
{
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')) + 1;
}

bool cell_at(std::string_view line, std::size_t column, std::string_view& cell)
{
    std::size_t start = 0;
    for (std::size_t k = 0; k < column; ++k) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos)
            return false;
        start = tab + 1;
    }
    const std::size_t tab = line.find('\t', start);
    cell = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    return true;
}

std::string_view strip_line_end(std::string_view line)
{
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

line_reader::~line_reader()
{
    if (file_)
        std::fclose(file_);
}

int line_reader::open(const char* path)
{
    file_ = platform::open_stream(path, "rb");
    if (!file_)
        return -1;
    buf_.resize(block_size);
    return 0;
}

// Moves the unread bytes to the front and reads more behind them. 1 when
// bytes were added, 0 at the end of the file, -1 on a read error.
int line_reader::fill()
{
    if (eof_)
        return 0;
    if (pos_ > 0) {
        std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    if (buf_.size() - end_ < block_size / 2)
        buf_.resize(buf_.size() * 2);
    const std::size_t got = std::fread(buf_.data() + end_, 1, buf_.size() - end_, file_);
    end_ += got;
    if (got == 0) {
        if (std::ferror(file_)) {
            errno = EIO;
            return -1;
        }
        eof_ = true;
        return 0;
    }
    return 1;
}

int line_reader::next(std::string_view& line)
{
    std::size_t searched = pos_;  // bytes before this hold no line feed
    for (;;) {
        const void* lf = std::memchr(buf_.data() + searched, '\n', end_ - searched);
        if (lf) {
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(lf) - buf_.data());
            line = strip_line_end(std::string_view(buf_.data() + pos_, at + 1 - pos_));
            pos_ = at + 1;
            ++line_number_;
            return 1;
        }
        const std::size_t pending = end_ - pos_;
        const int rc = fill();
        if (rc < 0)
            return -1;
        searched = pending;  // fill moved the unread bytes to the front
        if (rc == 0) {
            if (pos_ == end_)
                return 0;
            // The last line has no line feed.
            line = strip_line_end(std::string_view(buf_.data() + pos_, end_ - pos_));
            pos_ = end_;
            ++line_number_;
            return 1;
        }
    }
}

void cut_lines(std::string_view text, std::vector<table_line>& lines)
{
    lines.clear();
    std::int64_t number = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const void* lf = std::memchr(text.data() + pos, '\n', text.size() - pos);
        const std::size_t end =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1 : text.size();
        ++number;
        std::string_view line = strip_line_end(text.substr(pos, end - pos));
        // The header is always the first line, even when it is empty.
        if (!line.empty() || number == 1)
            lines.push_back({line, number});
        pos = end;
    }
}

int table_header::find(std::string_view name) const
{
    auto it = index.find(std::string(name));
    return it == index.end() ? -1 : it->second;
}

header_check read_header(std::string_view line, table_header& out, std::string& duplicate_name)
{
    out.names.clear();
    out.index.clear();
    // A text editor's UTF-8 byte order mark stands before the first name;
    // qxasm drops it with the header line, so it is no part of a name here.
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (line.substr(0, bom.size()) == bom)
        line.remove_prefix(bom.size());
    std::vector<std::string_view> cells;
    split_cells(line, cells);
    for (std::string_view c : cells) {
        if (c.empty() || !starts_like_name(static_cast<unsigned char>(c[0])))
            return header_check::no_header;
    }
    for (std::string_view c : cells) {
        const int column = static_cast<int>(out.names.size());
        out.names.emplace_back(c);
        if (!out.index.emplace(out.names.back(), column).second) {
            duplicate_name = out.names.back();
            return header_check::duplicate;
        }
    }
    return header_check::ok;
}

}  // namespace qxdiff
