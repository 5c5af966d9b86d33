// Cuts the text table into tokens for the row decoder: values, tab
// separators, line ends and the end of input, with one token of look-ahead.
// The input is read in large blocks (or taken from a text in memory in the
// same blocks); only the current token is ever held.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "byte_words.h"
#include "file_system.h"
#include "table_encoding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "messages.h"

namespace qxasm {

// First index at or after pos in [pos, len) that is a tab, LF or CR, or len.
// Sixteen bytes at a time where SSE2 is there, eight where the byte order
// lets the lowest mark of a word give the first byte in memory, then bytes.
inline std::size_t value_run_end(const char* p, std::size_t pos, std::size_t len)
{
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (len - pos >= 16) {  // pos <= len always holds here
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos));
        __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, cr));
        if (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(ends)))
            return pos + static_cast<std::size_t>(std::countr_zero(mask));
        pos += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        while (len - pos >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p + pos, sizeof w);
            std::uint64_t ends = bytes_equal(w, '\t') | bytes_equal(w, '\n') | bytes_equal(w, '\r');
            if (ends)
                return pos + static_cast<std::size_t>(std::countr_zero(ends) / 8);
            pos += 8;
        }
    }
    while (pos < len && p[pos] != '\t' && p[pos] != '\n' && p[pos] != '\r')
        ++pos;
    return pos;
}

enum token_kind : int {
    tok_end = 0,
    tok_separator = 260,
    tok_line_end = 261,
    tok_value = 262,
};

inline constexpr std::size_t scan_block_size = 1 << 20;  // bytes read from the input at a time
// Bytes of a value token that are kept: one more than the longest cell the
// decoder accepts (an ASCF text of 65535 bytes), so an overlong cell is still
// seen as too long while a runaway line cannot grow the buffer without end.
inline constexpr std::size_t max_kept_token = 65536;
// Bytes of the dropped first line kept for the check that it is a header.
inline constexpr std::size_t max_kept_header = 1 << 20;

class text_scanner {
public:
    text_scanner();
    ~text_scanner();
    text_scanner(const text_scanner&) = delete;
    text_scanner& operator=(const text_scanner&) = delete;

    // Opens path for binary reading and, when skip_header is set, drops the
    // first line. Clears the end-of-input flag. Returns 0, or -1 when the
    // file cannot be opened (silently) or is a device or a socket, which
    // might never end (with a message).
    int open(ddf::message_sink& m, const char* path, bool skip_header);
    // The same over a text in memory, which must outlive the scan; it is
    // read in place, block by block as a file would be.
    void open_text(std::string_view text, bool skip_header);
    // Returns the put-back token again, or reads a fresh one.
    int next()
    {
        if (pushed_back_) {
            pushed_back_ = false;  // the end-of-input flag stays as it is
            return last_;
        }
        // Every other token is a tab, and most others are short values that
        // end inside the block: neither takes a call.
        if (pos_ < len_) {
            const char c = data_[pos_];
            if (c == '\t') {
                ++pos_;
                last_ = tok_separator;
                at_end_ = false;
                return last_;
            }
            if (c != '\n' && c != '\r') {
                std::size_t end = value_run_end(data_, pos_, len_);
                if (end < len_ && end - pos_ <= max_kept_token) {
                    value_ = std::string_view(data_ + pos_, end - pos_);
                    truncated_ = false;
                    pos_ = end;
                    last_ = tok_value;
                    at_end_ = false;
                    return last_;
                }
            }
        }
        last_ = fresh();
        at_end_ = last_ == tok_end;
        return last_;
    }
    // Each line end its own token (CR LF, LF or a lone CR), so an empty line
    // reaches the decoder as a row; otherwise a run of line ends is one
    // token and empty lines are skipped. For tables of one column, whose
    // empty lines are records. Set before open; kept by it.
    void set_line_per_row(bool on) { line_per_row_ = on; }
    // Only the last token read can be put back, and only once.
    void put_back() { pushed_back_ = true; }
    // The unread bytes of the current block, for a reader that takes a row
    // in one pass; empty while a token is put back. Valid until the next read.
    std::string_view block_rest() const
    {
        return pushed_back_ ? std::string_view() : std::string_view(data_ + pos_, len_ - pos_);
    }
    // Moves past n bytes of block_rest() that such a reader has taken; n is
    // at most its size.
    void skip_taken(std::size_t n) { pos_ += n; }
    // Set when the last fresh token was the end of input.
    bool at_end() const { return at_end_; }
    // Text of the last value token; valid until the next fresh read. Not
    // NUL-terminated. The whole token, unless truncated() says it was longer
    // than max_kept_token bytes and this is only its start.
    std::string_view value() const { return value_; }
    // The last value token was longer than max_kept_token bytes.
    bool truncated() const { return truncated_; }
    // The first line as the header skip dropped it (tabs kept, line end and
    // anything after it not), and whether it was kept whole: a line longer
    // than max_kept_header bytes, or without a skip, is not.
    std::string_view header_line() const { return header_line_; }
    bool header_kept() const { return header_kept_; }
    // What the first bytes of the input look like (before any header skip).
    table_start start_kind() const { return start_kind_; }
    // A read error ended the input early; the scanner then reports the end.
    bool read_error() const { return read_error_; }
    // Whether the file is no longer what was opened: another size or
    // modification time now, or other than all its bytes read. For the end
    // of the table; a pipe or a text in memory never changes.
    bool changed() const;
    void close();

private:
    void start(bool skip_header);
    bool fill();
    void keep_part(const char* bytes, std::size_t n);
    int fresh();

    std::FILE* file_ = nullptr;
    std::unique_ptr<char[]> block_;  // a file's current block, allocated on first open
    std::string_view text_;          // what a text input has left after the current block
    const char* data_ = nullptr;     // the current block: in block_, or in the text
    std::size_t pos_ = 0;            // next unread byte of data_
    std::size_t len_ = 0;            // bytes of the current block
    bool file_done_ = false;
    std::string long_token_;  // a value token that crossed a block boundary
    std::string_view value_;
    bool truncated_ = false;
    int last_ = tok_end;
    bool pushed_back_ = false;
    bool at_end_ = false;
    bool read_error_ = false;
    platform::file_stamp opened_;        // of a regular file; size -1 otherwise
    unsigned long long bytes_read_ = 0;  // from the file, the header line's included
    table_start start_kind_ = table_start::plain;
    bool line_per_row_ = false;
    std::string header_line_;
    bool header_kept_ = false;
};

}  // namespace qxasm
