// The text row scanner: block reads, byte classes and the look-ahead.
#include "text_scanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "input_kind.h"

namespace qxasm {

namespace {

// bc_value is zero, so the zero-initialised table makes every byte it doesn't name a value byte,
// NUL and the high bytes included.
enum byte_class : std::uint8_t { bc_value, bc_tab, bc_line_end };

constexpr std::array<std::uint8_t, 256> make_classes()
{
    std::array<std::uint8_t, 256> c{};
    c['\t'] = bc_tab;
    c['\n'] = bc_line_end;
    c['\r'] = bc_line_end;
    return c;
}

constexpr std::array<std::uint8_t, 256> byte_classes = make_classes();

inline std::uint8_t class_of(char c)
{
    // Where char is signed, a byte such as 0xE9 would be a negative index without the cast.
    return byte_classes[static_cast<unsigned char>(c)];
}

}  // namespace

text_scanner::text_scanner() = default;

text_scanner::~text_scanner()
{
    close();
}

int text_scanner::open(ddf::message_sink& m, const char* path, bool skip_header)
{
    close();
    file_ = platform::open_stream(path, "rb");
    if (!file_) {
        start(false);  // reads nothing
        return -1;
    }
    if (ddf::check_input_kind(m, fileno(file_), "Input TEXT file", path) != 0) {
        close();
        start(false);
        return -1;
    }
    if (platform::stamp_of(fileno(file_), opened_) != 0) {
        close();
        start(false);
        return -1;
    }
    // Our blocks are large; a second buffer inside the stream only copies.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    if (!block_)
        block_.reset(new char[scan_block_size]);
    start(skip_header);
    return 0;
}

// The text is viewed, not copied, so the caller must keep it alive and unchanged while tokens are
// read. With file_ null after close(), fill() takes its blocks from text_.
void text_scanner::open_text(std::string_view text, bool skip_header)
{
    close();
    opened_ = platform::file_stamp{};
    text_ = text;
    start(skip_header);
}

// Resets the state of any earlier scan. The source, file_ or text_, must be in place first because
// the first fill() happens here; with neither, that fill() finds no bytes and next tokens are
// tok_end.
void text_scanner::start(bool skip_header)
{
    at_end_ = false;
    pushed_back_ = false;
    last_ = tok_end;
    read_error_ = false;
    bytes_read_ = 0;
    file_done_ = false;
    data_ = block_.get();
    pos_ = len_ = 0;
    value_ = {};
    truncated_ = false;
    // The first block is read now, to see how the table was saved before
    // a header skip hides its start.
    start_kind_ = fill() ? sniff_table_start(std::string_view(data_, len_)) : table_start::plain;
    header_line_.clear();
    header_kept_ = skip_header;
    if (skip_header) {
        // Straight from the input, past the look-ahead: the end-of-input
        // flag stays clear even when the file ends here.
        int t;
        for (;;) {
            t = fresh();
            if (t == tok_line_end || t == tok_end)
                break;
            // Even when the header can't be kept, its tokens are still read up to the line end, so
            // that the rows start in the right place.
            if (!header_kept_)
                continue;
            if (t == tok_value && truncated_) {
                header_kept_ = false;
                continue;
            }
            std::string_view part = t == tok_separator ? std::string_view("\t") : value_;
            if (header_line_.size() + part.size() > max_kept_header)
                header_kept_ = false;
            else
                header_line_.append(part);
        }
        if (!header_kept_)
            header_line_.clear();
    }
}

void text_scanner::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    text_ = {};
}

// Replaces the current block, so views into a file's old block must be copied before the call. A
// short block marks the end; an input of exactly scan_block_size bytes takes a second call, which
// gets 0 bytes and returns false with pos_ == len_ == 0.
bool text_scanner::fill()
{
    pos_ = len_ = 0;
    if (file_done_)
        return false;
    if (!file_) {
        data_ = text_.data();
        len_ = std::min(text_.size(), scan_block_size);
        text_.remove_prefix(len_);
        file_done_ = len_ < scan_block_size;
        return len_ > 0;
    }
    data_ = block_.get();
    len_ = std::fread(block_.get(), 1, scan_block_size, file_);
    bytes_read_ += len_;
    if (len_ < scan_block_size) {
        file_done_ = true;
        if (std::ferror(file_))
            read_error_ = true;
    }
    return len_ > 0;
}

// Meaningful once the input is read to its end: bytes_read_ counts only the blocks taken so far,
// so a longer file would look changed midway.
bool text_scanner::changed() const
{
    if (!file_ || opened_.size < 0)
        return false;
    platform::file_stamp now;
    if (platform::stamp_of(fileno(file_), now) != 0)
        return true;
    return !(now == opened_) || bytes_read_ != static_cast<unsigned long long>(opened_.size);
}

void text_scanner::keep_part(const char* bytes, std::size_t n)
{
    // Can't wrap below zero: long_token_ starts empty for each token and grows here by at most the
    // room left.
    std::size_t room = max_kept_token - long_token_.size();
    if (n > room) {
        n = room;
        truncated_ = true;
    }
    long_token_.append(bytes, n);
}

// A value that ends inside its block is returned as a view into that block, without a copy; one
// that reaches the block's end is gathered in long_token_.
int text_scanner::fresh()
{
    if (pos_ == len_ && !fill())
        return tok_end;
    const char* p = data_;  // a text input moves data_ at every fill
    switch (class_of(p[pos_])) {
    case bc_tab:
        ++pos_;
        return tok_separator;
    case bc_line_end:
        if (line_per_row_) {
            // Noted before fill() can overwrite the block that p points into; the LF test then
            // reads data_, which may have moved.
            const bool cr = p[pos_] == '\r';
            ++pos_;
            if (cr && (pos_ < len_ || fill()) && data_[pos_] == '\n')
                ++pos_;
            return tok_line_end;
        }
        for (;;) {
            while (pos_ < len_ && class_of(data_[pos_]) == bc_line_end)
                ++pos_;
            if (pos_ < len_ || !fill())
                return tok_line_end;
        }
    default:
        break;
    }
    truncated_ = false;
    std::size_t start = pos_;
    pos_ = value_run_end(p, pos_, len_);
    if (pos_ < len_) {
        std::size_t n = pos_ - start;
        truncated_ = n > max_kept_token;
        value_ = std::string_view(p + start, truncated_ ? max_kept_token : n);
        return tok_value;
    }
    // The token reaches the end of the block: keep what we have before the
    // block is refilled, then follow it into the next blocks.
    long_token_.clear();
    keep_part(p + start, pos_ - start);
    while (fill()) {
        // An end byte at the very start of the new block gives pos_ 0: nothing is added, and that
        // byte is left for the next call. Past the kept limit the search still goes on, so the
        // rest of a long value isn't taken for a new one.
        pos_ = value_run_end(data_, 0, len_);
        keep_part(data_, pos_);
        if (pos_ < len_)
            break;
    }
    value_ = long_token_;
    return tok_value;
}

}  // namespace qxasm
