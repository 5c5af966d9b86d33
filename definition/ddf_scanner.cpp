// Hand-written scanner of the definition language. At each position it takes
// the longest piece that a pattern matches (ties go to the earlier pattern);
// bytes of the token being matched stay buffered until it is decided, so a
// token may span any number of input blocks.
#include "ddf_scanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "run.h"

namespace ddf {

namespace {

enum : std::uint8_t {
    cc_space = 1,   // space, tab, carriage return, line feed
    cc_punct = 2,   // ( ) , ; = [ ] { }
    cc_letter = 4,  // A-Z a-z
    cc_digit = 8,   // 0-9
    cc_hex = 16,    // 0-9 a-f A-F
};

constexpr std::array<std::uint8_t, 256> make_classes()
{
    std::array<std::uint8_t, 256> t{};
    for (unsigned char c : std::string_view(" \t\r\n"))
        t[c] |= cc_space;
    for (unsigned char c : std::string_view("(),;=[]{}"))
        t[c] |= cc_punct;
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] |= cc_letter;
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] |= cc_letter;
    for (int c = '0'; c <= '9'; ++c)
        t[c] |= cc_digit | cc_hex;
    for (int c = 'a'; c <= 'f'; ++c)
        t[c] |= cc_hex;
    for (int c = 'A'; c <= 'F'; ++c)
        t[c] |= cc_hex;
    return t;
}

constexpr std::array<std::uint8_t, 256> char_class = make_classes();

// c is a byte (0-255) or -1 for the end of input.
bool has_class(int c, std::uint8_t cls)
{
    return c >= 0 && (char_class[static_cast<unsigned char>(c)] & cls) != 0;
}

// A name goes on over every byte but white space, punctuation and NUL.
bool continues_name(int c)
{
    return c > 0 && !has_class(c, cc_space | cc_punct);
}

constexpr std::size_t longest_keyword = 10;  // bytes of "MTXCNT_OUT" and "ORD_IGNORE"

[[noreturn]] void fatal(scanner_state& sc, const char* text)
{
    msg_err(*sc.r, "%s\n", text);
    std::exit(2);
}

// Appends one block behind the buffered bytes, first moving the token being
// matched to the front. False when the input has ended.
bool refill(scanner_state& sc)
{
    if (sc.at_eof)
        return false;
    if (!sc.in) {
        // A text lies in memory whole: a block only moves the end forward.
        std::size_t n = std::min(sc.block, sc.text.size() - sc.end);
        sc.end += n;
        if (n < sc.block)
            sc.at_eof = true;
        return n > 0;
    }
    if (sc.start > 0) {
        std::memmove(sc.buf, sc.buf + sc.start, sc.end - sc.start);
        sc.end -= sc.start;
        sc.start = 0;
    }
    // Keep one spare byte behind the data, for the NUL of a number's text.
    if (sc.cap - sc.end <= sc.block) {
        std::size_t want = sc.end + sc.block + 1;
        if (want < sc.cap * 2)
            want = sc.cap * 2;
        void* grown = want > sc.cap ? std::realloc(sc.buf, want) : nullptr;
        if (!grown)
            fatal(sc, "Definition scanner: out of memory for the input buffer.");
        sc.buf = static_cast<char*>(grown);
        sc.cap = want;
    }
    std::size_t n = std::fread(sc.buf + sc.end, 1, sc.block, sc.in);
    if (n < sc.block && std::ferror(sc.in))
        fatal(sc, "Definition scanner: read error on the definition file.");
    sc.end += n;
    if (n < sc.block)
        sc.at_eof = true;
    return n > 0;
}

// The bytes that start and end index: the file's buffer, or the text.
const char* input_bytes(scanner_state& sc)
{
    return sc.in ? sc.buf : sc.text.data();
}

// Byte k of the token being matched, or -1 when the input ends before it.
int peek(scanner_state& sc, std::size_t k)
{
    while (sc.end - sc.start <= k)
        if (!refill(sc))
            return -1;
    return static_cast<unsigned char>(input_bytes(sc)[sc.start + k]);
}

// Drops k bytes that peek has already seen.
void skip(scanner_state& sc, std::size_t k)
{
    sc.start += k;
}

const char* token_bytes(scanner_state& sc)
{
    return input_bytes(sc) + sc.start;
}

char* pooled_text(scanner_state& sc)
{
    char* text = static_cast<char*>(pooler_alloc(*sc.r, token_text_size));
    if (!text)
        fatal(sc, "Definition scanner: no memory for a token text.");
    return text;
}

// "//": skips up to and including the next line feed, or to the end.
void skip_line_comment(scanner_state& sc)
{
    skip(sc, 2);
    for (int c; (c = peek(sc, 0)) >= 0;) {
        skip(sc, 1);
        if (c == '\n')
            return;
    }
}

// "/*": skips up to and including the next "*/"; false when the input ends first.
bool skip_block_comment(scanner_state& sc)
{
    skip(sc, 2);
    for (int c; (c = peek(sc, 0)) >= 0;) {
        skip(sc, 1);
        if (c != '*')
            continue;
        while (peek(sc, 0) == '*')
            skip(sc, 1);
        if (peek(sc, 0) == '/') {
            skip(sc, 1);
            return true;
        }
    }
    return false;
}

// Length of a character literal at the token start, or 0 when there is none.
std::size_t char_literal_length(scanner_state& sc)
{
    int c = peek(sc, 1);
    if (c >= 0 && c != '\'' && c != '\\') {
        if (peek(sc, 2) == '\'') {
            sc.value.i = c;
            return 3;
        }
        return 0;
    }
    if (c == '\\') {
        int d = peek(sc, 2);
        if ((d == '\\' || d == 't') && peek(sc, 3) == '\'') {
            sc.value.i = d == 't' ? '\t' : '\\';
            return 4;
        }
    }
    return 0;
}

// Converts digits as a 32-bit strtoul would: saturating at 4294967295, a
// minus negating an in-range result modulo 2^32.
std::int32_t convert_integer(const char* digits, std::size_t n, unsigned base, bool negative)
{
    std::uint64_t v = 0;
    bool overflow = false;
    for (std::size_t k = 0; k < n && !overflow; ++k) {
        unsigned char c = static_cast<unsigned char>(digits[k]);
        unsigned d = has_class(c, cc_digit) ? c - '0' : (c | 0x20) - 'a' + 10;
        v = v * base + d;
        overflow = v > 0xFFFFFFFFu;
    }
    std::uint32_t r = overflow ? 0xFFFFFFFFu : static_cast<std::uint32_t>(v);
    if (negative && !overflow)
        r = 0u - r;
    return static_cast<std::int32_t>(r);
}

// A number at the token start: an optional sign was already seen to be
// followed by a digit.
int scan_number(scanner_state& sc)
{
    int c0 = peek(sc, 0);
    bool sign = c0 == '+' || c0 == '-';
    std::size_t i = sign ? 1 : 0;
    while (has_class(peek(sc, i), cc_digit))
        ++i;
    if (peek(sc, i) == '.') {
        ++i;
        while (has_class(peek(sc, i), cc_digit))
            ++i;
        if (sc.in) {
            // refill keeps a spare byte behind the data, so buf[start + i] exists.
            char saved = sc.buf[sc.start + i];
            sc.buf[sc.start + i] = '\0';
            sc.value.f = std::strtof(token_bytes(sc), nullptr);
            sc.buf[sc.start + i] = saved;
        } else {
            // A text is not ours to write in: the number is ended in a copy.
            sc.value.f = std::strtof(std::string(token_bytes(sc), i).c_str(), nullptr);
        }
        // A literal beyond float's range reads as an infinity, which an
        // export would write as a word the language cannot read: the
        // parser refuses it, quoting the literal kept here.
        sc.value.text = nullptr;
        if (std::isinf(sc.value.f)) {
            sc.overflow_text.assign(token_bytes(sc), i);
            sc.value.text = sc.overflow_text.c_str();
        }
        skip(sc, i);
        return TK_FLOAT_NUMBER;
    }
    if (!sign && i == 1 && c0 == '0' && (peek(sc, 1) == 'x' || peek(sc, 1) == 'X') && has_class(peek(sc, 2), cc_hex)) {
        i = 3;
        while (has_class(peek(sc, i), cc_hex))
            ++i;
        sc.value.i = convert_integer(token_bytes(sc) + 2, i - 2, 16, false);
        skip(sc, i);
        return TK_HEX_NUMBER;
    }
    std::size_t first = sign ? 1 : 0;
    sc.value.i = convert_integer(token_bytes(sc) + first, i - first, 10, c0 == '-');
    skip(sc, i);
    return TK_DEC_NUMBER;
}

// A double quote at the token start: a STRING when one or more items and a
// closing quote follow, else the quote alone.
int scan_string(scanner_state& sc)
{
    std::size_t i = 1;
    bool closed = false;
    for (;;) {
        int c = peek(sc, i);
        if (c == '"') {
            closed = i > 1;
            break;
        }
        if (c == '\\') {
            int d = peek(sc, i + 1);
            if (d < 0 || d == '\n')
                break;
            i += 2;
            continue;
        }
        if (c < 0 || c == '\t' || c == '\r' || c == '\n')
            break;
        ++i;
    }
    if (!closed) {
        skip(sc, 1);
        return '"';
    }
    char* text = pooled_text(sc);
    std::size_t n = 0;
    const char* body = token_bytes(sc);
    for (std::size_t k = 1; k < i && n < token_text_max; ++k) {
        char c = body[k];
        if (c == '\\') {
            ++k;  // every backslash is followed by its quoted character (k < i)
            c = body[k] == 't' ? '\t' : body[k];
        }
        text[n++] = c;
    }
    text[n] = '\0';
    sc.value.text = text;
    skip(sc, i + 1);
    return TK_STRING;
}

// A letter or underscore at the token start: a keyword for exactly its own
// spelling, else a name cut to 127 bytes.
int scan_name(scanner_state& sc)
{
    std::size_t i = 1;
    while (continues_name(peek(sc, i)))
        ++i;
    std::string_view word(token_bytes(sc), i);
    if (i <= longest_keyword) {
        for (int kind = first_named_token; kind <= last_keyword_token; ++kind) {
            if (word != token_spellings[kind - first_named_token])
                continue;
            if (is_type_token(kind))
                sc.value.i = kind - first_type_token;
            else
                sc.value.i = kind == TK_YES ? 1 : kind == TK_NO ? 0 : kind == TK_OFF ? -1 : 0;
            skip(sc, i);
            return kind;
        }
    }
    char* text = pooled_text(sc);
    std::size_t n = i < token_text_max ? i : token_text_max;
    std::memcpy(text, word.data(), n);
    text[n] = '\0';
    sc.value.text = text;
    skip(sc, i);
    return TK_IDENTIFIER;
}

}  // namespace

void scanner_start(run& r, scanner_state& sc, std::FILE* in, std::size_t block)
{
    scanner_finish(sc);
    sc.r = &r;
    sc.in = in;
    sc.block = block > 0 ? block : 1;
}

void scanner_start(run& r, scanner_state& sc, std::string_view text, std::size_t block)
{
    scanner_finish(sc);
    sc.r = &r;
    sc.text = text;
    sc.block = block > 0 ? block : 1;
}

int next_token(scanner_state& sc)
{
    ++sc.tokens_read;
    for (;;) {
        sc.value = token_value{};
        int c = peek(sc, 0);
        if (c < 0)
            return TK_EOF;
        if (has_class(c, cc_space)) {
            while (has_class(peek(sc, 0), cc_space))
                skip(sc, 1);
            continue;
        }
        if (c == '/' && peek(sc, 1) == '/') {
            skip_line_comment(sc);
            continue;
        }
        if (c == '/' && peek(sc, 1) == '*') {
            if (!skip_block_comment(sc))
                return TK_COMMENT_EOF;
            continue;
        }
        if (c == '\'') {
            if (std::size_t n = char_literal_length(sc)) {
                skip(sc, n);
                return TK_CHAR_LITERAL;
            }
        } else if (c == '.' && peek(sc, 1) == '.') {
            skip(sc, 2);
            return TK_RANGE;
        } else if (has_class(c, cc_digit) || ((c == '+' || c == '-') && has_class(peek(sc, 1), cc_digit))) {
            return scan_number(sc);
        } else if (c == '"') {
            return scan_string(sc);
        } else if (c == '_' || has_class(c, cc_letter)) {
            return scan_name(sc);
        }
        skip(sc, 1);
        return static_cast<signed char>(c);
    }
}

const token_value& scanned_value(const scanner_state& sc)
{
    return sc.value;
}

std::size_t scanner_tokens_read(const scanner_state& sc)
{
    return sc.tokens_read;
}

void scanner_finish(scanner_state& sc)
{
    std::free(sc.buf);
    sc = scanner_state{};
}

}  // namespace ddf
