// Fuzz target for the definition language on arbitrary bytes: the scanner
// alone, from memory in blocks of one byte and from a file in blocks of the
// usual size (the token streams must agree); then parser and sanity check on
// a cleared field table. A definition
// that passes must hold the table's invariants, and its export must read back
// to the same table.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ddf_parser.h"
#include "ddf_scanner.h"
#include "definition_export.h"
#include "field_table.h"
#include "in_process.h"
#include "messages.h"
#include "pooler.h"
#include "run.h"
#include "sanity_check.h"
#include "table_checks.h"

namespace {

struct scanned_token {
    int kind;
    std::int32_t i;
    std::uint32_t f_bits;
    std::string text;

    bool operator==(const scanned_token&) const = default;
};

std::FILE* open_bytes(const std::uint8_t* data, std::size_t size)
{
    // fmemopen refuses an empty buffer; an empty file reads the same.
    if (size == 0)
        return std::fopen("/dev/null", "rb");
    return fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
}

// Scans the whole input. A NUL byte outside strings and comments is the
// character kind 0, the same as the end of input, and scanning goes on after
// it; after the real end every call gives 0 again. So with k NUL bytes in the
// input, k + 1 zeros in a row or in total are enough to have reached the end.
// Every other token consumes at least one byte: more tokens than that bound
// means the scanner stopped making progress.
// in is the input as a file, or nullptr to scan it in memory.
// The tokens go into tokens, which keeps its capacity from input to input.
void scan_all(ddf::run& r, const std::uint8_t* data, std::size_t size, std::FILE* in, std::size_t block,
              std::vector<scanned_token>& tokens)
{
    // Counted with memchr: a loop of our own would go through the fuzzer's
    // comparison hook for every byte, twice per input.
    std::size_t nul_bytes = 0;
    const std::uint8_t* end = data + size;
    for (const std::uint8_t* p = data; p < end; ++p, ++nul_bytes) {
        p = static_cast<const std::uint8_t*>(std::memchr(p, 0, static_cast<std::size_t>(end - p)));
        if (!p)
            break;
    }
    ddf::scanner_state sc;
    if (in)
        ddf::scanner_start(r, sc, in, block);
    else
        ddf::scanner_start(r, sc, std::string_view(reinterpret_cast<const char*>(data), size), block);
    tokens.clear();
    std::size_t zeros = 0;
    while (zeros <= nul_bytes) {
        int kind = ddf::next_token(sc);
        const ddf::token_value& v = ddf::scanned_value(sc);
        scanned_token t{kind, 0, 0, {}};
        if (kind == ddf::TK_STRING || kind == ddf::TK_IDENTIFIER) {
            if (!v.text)
                fuzz::fail("a STRING or IDENTIFIER token without its text");
            std::size_t n = strnlen(v.text, ddf::token_text_size);
            if (n > ddf::token_text_max)
                fuzz::fail("a token text longer than 127 bytes");
            t.text.assign(v.text, n);
        } else if (kind == ddf::TK_FLOAT_NUMBER) {
            std::memcpy(&t.f_bits, &v.f, sizeof t.f_bits);
        } else {
            t.i = v.i;
        }
        tokens.push_back(std::move(t));
        zeros += kind == ddf::TK_EOF;
        if (tokens.size() > size + nul_bytes + 1)
            fuzz::fail("the scanner returns more tokens than the input has bytes");
    }
    if (ddf::next_token(sc) != ddf::TK_EOF)
        fuzz::fail("a token after the end of input");
    ddf::scanner_finish(sc);
}

// Parses data into a cleared table; the parser's result, after checking that
// a refusal said why.
int parse_bytes(ddf::run& r, const std::uint8_t* data, std::size_t size, const ddf::message_capture& messages)
{
    ddf::clear_field_table(r.field_table);
    std::size_t said = messages.out.size() + messages.err.size();
    ddf::scanner_state sc;
    ddf::scanner_start(r, sc, std::string_view(reinterpret_cast<const char*>(data), size));
    int rc = ddf::parse_definition(r, sc);
    ddf::scanner_finish(sc);
    if (rc != ddf::parse_ok && rc != ddf::parse_refused)
        fuzz::fail("the parser returned a result other than 0 and 1");
    if (rc != ddf::parse_ok && messages.out.size() + messages.err.size() == said)
        fuzz::fail("the parser refused a definition without a message");
    return rc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ddf::run& r = fuzz::the_run();
    ddf::message_capture quiet;
    ddf::capture_messages(r.messages, &quiet);
    if (ddf::pooler_setup(r) != 0)
        fuzz::fail("pooler set-up failed");

    static std::vector<scanned_token> by_byte;
    static std::vector<scanned_token> by_block;
    scan_all(r, data, size, nullptr, 1, by_byte);
    std::FILE* in = open_bytes(data, size);
    if (!in)
        fuzz::fail("cannot open the input as a stream");
    scan_all(r, data, size, in, ddf::scanner_block_size, by_block);
    std::fclose(in);
    if (by_byte != by_block)
        fuzz::fail("the token stream depends on the scanner's block size or source");
    // The token texts are freed within the input that made them: libFuzzer
    // takes more allocations than frees in one input for a possible leak and
    // runs the input again to look for it.
    by_byte.clear();
    by_block.clear();

    if (parse_bytes(r, data, size, quiet) == ddf::parse_ok) {
        std::size_t said = quiet.out.size();
        if (ddf::sanity_check(r) == 0) {
            fuzz::check_loaded_table(r);
            fuzz::check_export_reads_back(r);
        } else if (quiet.out.size() == said) {
            fuzz::fail("the sanity check failed without a message");
        }
    }

    ddf::pooler_report_and_release(r);
    ddf::capture_messages(r.messages, nullptr);
    return 0;
}
