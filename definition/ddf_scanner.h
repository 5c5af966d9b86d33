// The definition scanner: cuts a ddf file into tokens for the parser, one per
// call, by longest match over the language's patterns. Reads its FILE* input
// in blocks (the file itself is opened and closed by the caller), or takes
// the same blocks from a text in memory.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "ddf_tokens.h"

namespace ddf {

struct run;

inline constexpr std::size_t scanner_block_size = 16384;            // bytes read from the file at a time
inline constexpr std::size_t token_text_size = 128;                 // pooler bytes of a STRING or IDENTIFIER text
inline constexpr std::size_t token_text_max = token_text_size - 1;  // bytes kept of such a text

// The scan of one definition: its input, the buffered bytes of the token
// being matched and the last token's value. The loader owns one for each
// definition it reads and hands it to every call, so loads on several
// threads never meet; value-initialised it is ready for scanner_start.
struct scanner_state {
    run* r = nullptr;         // the run whose pooler holds the token texts and whose messages it prints
    std::FILE* in = nullptr;  // nullptr: the input is text
    std::string_view text;    // a text input, read in place: start and end index it
    char* buf = nullptr;
    std::size_t cap = 0;    // bytes allocated; always more than end once allocated
    std::size_t start = 0;  // first byte of the token being matched
    std::size_t end = 0;    // one past the last byte read
    std::size_t block = scanner_block_size;
    bool at_eof = false;
    token_value value;
    std::size_t tokens_read = 0;
    std::string overflow_text;  // the last float literal beyond float's range
};

// Hands the scanner its input and forgets any earlier one. block is the
// number of bytes read at a time (at least 1); tests use small blocks to put
// tokens across block edges.
void scanner_start(run& r, scanner_state& sc, std::FILE* in, std::size_t block = scanner_block_size);
// The same over a text in memory, which must outlive the scan; no read error
// can happen.
void scanner_start(run& r, scanner_state& sc, std::string_view text, std::size_t block = scanner_block_size);

// Returns the next token kind and leaves its value for scanned_value(sc). A
// STRING or IDENTIFIER takes a 128-byte piece of the pooler for its text.
// After the end of input it keeps returning TK_EOF. A read error or memory
// refused for the input buffer prints one line on standard error and ends the
// program with status 2.
int next_token(scanner_state& sc);

const token_value& scanned_value(const scanner_state& sc);

// Number of next_token calls since scanner_start: how far a parse has read.
std::size_t scanner_tokens_read(const scanner_state& sc);

// Frees the input buffer. The FILE* stays open.
void scanner_finish(scanner_state& sc);

}  // namespace ddf
