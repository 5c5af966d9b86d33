// Tests of the definition scanner: token kinds and values for the longest-match
// and priority rules, numbers, strings, names, comments and stray bytes, each
// case read whole and one byte at a time, plus pooler use and fatal errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <sys/resource.h>
// The memory test needs glibc's fopencookie and a cap on the address space. The address and thread
// sanitizers reserve very large shadow regions, which do not go together with such a cap.
#define QX_LIMITED_MEMORY_TESTS 1
#endif

#ifdef _WIN32
#include <io.h>
#endif

#include "ddf_test_util.h"
#include "limited_run.h"
#include "scratch_dir.h"

namespace {

using namespace ddf;
using ddf_test::file_with;

// Renders one token as kind(value), so a case's expectation is one string.
std::string render(int kind, const token_value& v)
{
    char buf[64];
    switch (kind) {
    case TK_DEC_NUMBER:
    case TK_HEX_NUMBER:
        std::snprintf(buf, sizeof buf, "%s(%d)", kind == TK_DEC_NUMBER ? "DEC" : "HEX", v.i);
        return buf;
    case TK_FLOAT_NUMBER:
        // Nine significant digits tell any two single-precision values apart, so rounding shows up
        // in the expectation: 0.1 renders as 0.100000001, while a whole value such as 1.0 renders
        // as plain 1.
        std::snprintf(buf, sizeof buf, "FLOAT(%.9g)", static_cast<double>(v.f));
        return buf;
    case TK_STRING:
        return "STR(" + std::string(v.text) + ")";
    case TK_IDENTIFIER:
        return "ID(" + std::string(v.text) + ")";
    case TK_CHAR_LITERAL:
        std::snprintf(buf, sizeof buf, "CHR(%d)", v.i);
        return buf;
    default:
        break;
    }
    // Keywords, the range token ".." and COMMENT_EOF are rendered here by their spelling. Single
    // characters have codes below first_named_token and fall through to the next test.
    if (kind >= first_named_token)
        return std::string(token_spelling(kind));
    // Bytes from 0x80 up arrive as negative codes, so they fail this range check and are rendered
    // as byte(n) below.
    if (kind > 0 && kind < 128)
        return std::string("'") + static_cast<char>(kind) + "'";
    std::snprintf(buf, sizeof buf, "byte(%d)", kind);
    return buf;
}

// All tokens of the scanner's input up to its end, separated by spaces.
std::string scan_started(scanner_state& sc)
{
    std::string out;
    // The bound keeps a scanner that never reports the end from hanging the test; the overlong
    // result then fails the comparison instead.
    for (int n = 0; n < 10000; ++n) {
        int kind = next_token(sc);
        if (kind == TK_EOF)
            break;
        if (!out.empty())
            out += ' ';
        out += render(kind, scanned_value(sc));
    }
    // Finishing here lets the caller start the same scanner_state again on another input, as
    // scan_all does.
    scanner_finish(sc);
    return out;
}

// All tokens of text read from a file; the text handed over in memory must
// give the same.
std::string scan_all(ddf::run& r, std::string_view text, std::size_t block)
{
    ddf_test::file_ptr f = file_with(text);
    scanner_state sc;
    scanner_start(r, sc, f.get(), block);
    std::string from_file = scan_started(sc);
    // The second scan reuses the state of the first, so it also checks that a finished scanner can
    // be started afresh on a different kind of source.
    scanner_start(r, sc, text, block);
    EXPECT_EQ(scan_started(sc), from_file) << "in memory, blocks of " << block;
    return from_file;
}

// The input is a std::string, not a C string, so that a case can contain a NUL byte by giving its
// length. The tokens are the rendered forms joined by single spaces, as scan_started builds them.
struct scan_case {
    std::string input;
    std::string tokens;
};

class scanner_table : public ddf_test::pooler_fixture, public ::testing::WithParamInterface<scan_case> {};

TEST_P(scanner_table, tokens_and_values)
{
    const scan_case& c = GetParam();
    EXPECT_EQ(scan_all(r, c.input, scanner_block_size), c.tokens) << "input: " << c.input;
    // One byte per read puts every token across block edges.
    EXPECT_EQ(scan_all(r, c.input, 1), c.tokens) << "input (1-byte blocks): " << c.input;
    // Three-byte blocks put the edges at other places than the whole read does: "1 .. 5" is split
    // into "1 ." and ". 5", so the two dots of the range arrive in different reads.
    EXPECT_EQ(scan_all(r, c.input, 3), c.tokens) << "input (3-byte blocks): " << c.input;
}

const std::string tab = "\t";
// The longest text a token keeps: 127 characters and the ending NUL fill its 128-byte piece.
const std::string a127(127, 'a');
const std::string x127(127, 'x');

// The longest match decides here: in "1..5" the float "1." is longer than the integer "1", so a
// range needs a space before its dots. There is no exponent form, hence "12e5" splits. 16777217 is
// 2^24 + 1, halfway between two floats, and rounds to the even one, 16777216; fifty nines exceed
// the largest float and give infinity.
INSTANTIATE_TEST_SUITE_P(
    ranges_and_floats, scanner_table,
    ::testing::Values(scan_case{"1..5", "FLOAT(1) '.' DEC(5)"}, scan_case{"1 .. 5", "DEC(1) .. DEC(5)"},
                      scan_case{"(5,0..3)", "'(' DEC(5) ',' FLOAT(0) '.' DEC(3) ')'"},
                      scan_case{"(5, 0 .. 3)", "'(' DEC(5) ',' DEC(0) .. DEC(3) ')'"}, scan_case{"1.", "FLOAT(1)"},
                      scan_case{"1.5", "FLOAT(1.5)"}, scan_case{".5", "'.' DEC(5)"}, scan_case{"...", ".. '.'"},
                      scan_case{"12e5", "DEC(12) ID(e5)"},
                      scan_case{"+1.25 -0.5 -0.", "FLOAT(1.25) FLOAT(-0.5) FLOAT(-0)"},
                      scan_case{"1.5.3", "FLOAT(1.5) '.' DEC(3)"},
                      // rounded to the nearest single-precision value
                      scan_case{"0.1", "FLOAT(0.100000001)"}, scan_case{"16777217.0", "FLOAT(16777216)"},
                      scan_case{"0." + std::string(60, '0') + "1", "FLOAT(0)"},
                      scan_case{std::string(50, '9') + ".", "FLOAT(inf)"}));

// Hex takes no sign and exactly one leading 0 before the x, so "-0x10" is "-0" followed by the
// name x10. Values are 32-bit patterns shown as signed int, which makes 4294967295 appear as -1. A
// sign directly before a digit belongs to the number, so "5-3" is two numbers and no operator.
INSTANTIATE_TEST_SUITE_P(integers, scanner_table,
                         ::testing::Values(scan_case{"0x1g", "HEX(1) ID(g)"}, scan_case{"0x", "DEC(0) ID(x)"},
                                           scan_case{"-0x10", "DEC(0) ID(x10)"}, scan_case{"0X1f", "HEX(31)"},
                                           scan_case{"00x1", "DEC(0) ID(x1)"}, scan_case{"-1", "DEC(-1)"},
                                           scan_case{"4294967295", "DEC(-1)"}, scan_case{"0xFFFFFFFF", "HEX(-1)"},
                                           scan_case{"+7", "DEC(7)"}, scan_case{"2147483648", "DEC(-2147483648)"},
                                           // beyond 32 bits: 4294967295, whatever the sign
                                           scan_case{"4294967296", "DEC(-1)"}, scan_case{"-4294967296", "DEC(-1)"},
                                           scan_case{"0x100000000", "HEX(-1)"},
                                           scan_case{"99999999999999999999999", "DEC(-1)"},
                                           // in range: the minus negates modulo 2^32
                                           scan_case{"-4294967295", "DEC(1)"},
                                           scan_case{"-2147483649", "DEC(2147483647)"},
                                           scan_case{"0000000000000000000000000012", "DEC(12)"},
                                           scan_case{"0x0000000000000000000A", "HEX(10)"}, scan_case{"+", "'+'"},
                                           scan_case{"- 5", "'-' DEC(5)"}, scan_case{"-.5", "'-' '.' DEC(5)"},
                                           scan_case{"+-1", "'+' DEC(-1)"}, scan_case{"5-3", "DEC(5) DEC(-3)"}));

// A keyword wins only when it is as long as the name match and in the same case: SOFTMAX is a name
// although SOFTM is a keyword. Names run on through dots, minus signs, quotes and slashes, so a
// comment mark inside a name starts no comment. A name of 200 characters is consumed whole but
// keeps only its first 127.
INSTANTIATE_TEST_SUITE_P(
    keywords_and_names, scanner_table,
    ::testing::Values(
        scan_case{"UINT INT UCHAR CHAR HEX CHEX FLOAT UNICODE ASCF MTX MAT CNTR",
                  "UINT INT UCHAR CHAR HEX CHEX FLOAT UNICODE ASCF MTX MAT CNTR"},
        scan_case{"ORD SKIPIF ENBBY SOFT SOFTM SOFTT MTXCNT_OUT MATCNT_OUT RECCNT FS ORD_IGNORE HEADER OFF NO YES",
                  "ORD SKIPIF ENBBY SOFT SOFTM SOFTT MTXCNT_OUT MATCNT_OUT RECCNT FS ORD_IGNORE HEADER OFF NO YES"},
        scan_case{"SOFTMAX ORD_ uint Yes UINT8 _ _x", "ID(SOFTMAX) ID(ORD_) ID(uint) ID(Yes) ID(UINT8) ID(_) ID(_x)"},
        scan_case{"UINT;INT[", "UINT ';' INT '['"},
        scan_case{"item.id a-b x/*c*/ a'b a\"b", "ID(item.id) ID(a-b) ID(x/*c*/) ID(a'b) ID(a\"b)"},
        scan_case{"x// note", "ID(x//) ID(note)"}, scan_case{"a\xE9\x80z b", "ID(a\xE9\x80z) ID(b)"},
        scan_case{std::string(200, 'a') + " b", "ID(" + a127 + ") ID(b)"},
        scan_case{std::string(127, 'a') + ";", "ID(" + a127 + ") ';'"}, scan_case{std::string("a\0b", 3), "ID(a)"}));

// A string needs at least one character, so "" is two lone quotes. A backslash before t gives a
// tab; before other accepted characters it is just dropped. When no closing quote is found, only
// the opening quote is consumed and the rest is scanned anew. The 127-character limit counts
// decoded characters: after 126 x's an escaped quote still fits, and the yz after it is dropped.
INSTANTIATE_TEST_SUITE_P(
    strings, scanner_table,
    ::testing::Values(scan_case{"\"abc\"", "STR(abc)"}, scan_case{"\"\"", "'\"' '\"'"},
                      scan_case{"\"\" x\"", "'\"' STR( x)"}, scan_case{"\"a\\tb\"", "STR(a" + tab + "b)"},
                      scan_case{"\"a\\nb\"", "STR(anb)"}, scan_case{"\"\\\"\"", "STR(\")"},
                      scan_case{"\"\\\\\"", "STR(\\)"}, scan_case{"\"a\\\tb\"", "STR(a" + tab + "b)"},
                      scan_case{"\"a\\\rb\"", "STR(a\rb)"},
                      // raw tab, carriage return and line feed end the attempt: the quote stands alone
                      scan_case{"\"a\tb\"", "'\"' ID(a) ID(b\")"}, scan_case{"\"a\nb\"", "'\"' ID(a) ID(b\")"},
                      scan_case{"\"a\rb\"", "'\"' ID(a) ID(b\")"}, scan_case{"\"a\\\nb\"", "'\"' ID(a\\) ID(b\")"},
                      scan_case{"\"abc", "'\"' ID(abc)"}, scan_case{"\"a\\\"", "'\"' ID(a\\\")"},
                      scan_case{"\"a;b\"", "STR(a;b)"}, scan_case{"\"/* x */\"", "STR(/* x */)"},
                      scan_case{"\"" + std::string(200, 'x') + "\"", "STR(" + x127 + ")"},
                      scan_case{"\"" + std::string(127, 'x') + "\\tyz\"", "STR(" + x127 + ")"},
                      scan_case{"\"" + std::string(126, 'x') + "\\\"yz\"", "STR(" + std::string(126, 'x') + "\")"}));

INSTANTIATE_TEST_SUITE_P(
    comments_and_literals, scanner_table,
    ::testing::Values(scan_case{"// c\nUINT", "UINT"}, scan_case{"UINT // c", "UINT"}, scan_case{"/* a */UINT", "UINT"},
                      scan_case{"/* a **/ X", "ID(X)"}, scan_case{"/* a", "COMMENT_EOF"},
                      scan_case{"/* a *", "COMMENT_EOF"}, scan_case{"/* /* */ */", "'*' '/'"},
                      scan_case{"/*/ */x", "ID(x)"}, scan_case{"/**/x", "ID(x)"}, scan_case{"/ /", "'/' '/'"},
                      scan_case{"//\n//x\n1", "DEC(1)"}, scan_case{"'a'", "CHR(97)"}, scan_case{"'\\\\'", "CHR(92)"},
                      scan_case{"'\\t'", "CHR(9)"}, scan_case{"'\n'", "CHR(10)"}, scan_case{"'\\n'", "''' '\\' ID(n')"},
                      scan_case{"''", "''' '''"}, scan_case{"'ab'", "''' ID(ab')"}, scan_case{"'\\'", "''' '\\' '''"}));

// A byte from 0x80 up cannot start a name, although it may continue one, and its code is the byte
// as a signed char: 0xEF is 239 - 256 = -17. A UTF-8 byte order mark is therefore not skipped but
// comes out as three such tokens.
INSTANTIATE_TEST_SUITE_P(characters_and_bytes, scanner_table,
                         ::testing::Values(scan_case{"()[]{},;=", "'(' ')' '[' ']' '{' '}' ',' ';' '='"},
                                           scan_case{" \t\r\n@#", "'@' '#'"},
                                           scan_case{"\x80\xFF", "byte(-128) byte(-1)"},
                                           scan_case{"\xEF\xBB\xBF{", "byte(-17) byte(-69) byte(-65) '{'"},
                                           // a NUL byte is delivered as code 0, the end of input
                                           scan_case{std::string("{\0}", 3), "'{'"}));

class scanner : public ddf_test::pooler_fixture {
protected:
    scanner_state sc;
};

TEST_F(scanner, keyword_values_carry_types_and_flags)
{
    ddf_test::file_ptr f = file_with("UINT CNTR FLOAT YES NO OFF");
    scanner_start(r, sc, f.get());
    // A type keyword carries its field type as value, and the switches carry three distinct
    // numbers, so OFF can be told from NO.
    const std::pair<int, int> expected[] = {{TK_UINT, T_UINT}, {TK_CNTR, T_CNTR}, {TK_FLOAT, T_FLOAT},
                                            {TK_YES, 1},       {TK_NO, 0},        {TK_OFF, -1}};
    for (auto [kind, value] : expected) {
        EXPECT_EQ(next_token(sc), kind);
        EXPECT_EQ(scanned_value(sc).i, value);
    }
    EXPECT_EQ(next_token(sc), TK_EOF);
    EXPECT_EQ(next_token(sc), TK_EOF);  // and again after the end
    scanner_finish(sc);
}

// Each STRING and IDENTIFIER takes its own 128-byte piece when it is scanned;
// keywords, numbers and punctuation take none.
TEST_F(scanner, names_and_strings_take_one_pooler_piece_each)
{
    // This small piece marks the pooler's position before the scan. Pieces are handed out next to
    // each other, so the texts must lie at offsets 4, 132 and 260 from it, and the piece taken
    // afterwards at 388.
    char* before = static_cast<char*>(pooler_alloc(r, 4));
    ddf_test::file_ptr f = file_with("alpha UINT 5 \"s\" ; beta");
    scanner_start(r, sc, f.get());
    std::vector<const char*> texts;
    for (int kind; (kind = next_token(sc)) != TK_EOF;)
        if (kind == TK_IDENTIFIER || kind == TK_STRING)
            texts.push_back(scanned_value(sc).text);
    scanner_finish(sc);
    char* after = static_cast<char*>(pooler_alloc(r, 4));
    // An assertion, because the checks below index three texts. They read them after
    // scanner_finish, so the texts must not depend on the scanner's own buffer.
    ASSERT_EQ(texts.size(), 3u);
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i], before + 4 + i * token_text_size);
    EXPECT_EQ(after, before + 4 + 3 * token_text_size);
    EXPECT_STREQ(texts[0], "alpha");
    EXPECT_STREQ(texts[1], "s");
    EXPECT_STREQ(texts[2], "beta");
}

// A token far longer than a block, and input far longer than the buffer.
TEST_F(scanner, long_tokens_and_long_input_span_many_blocks)
{
    // With 64-byte blocks the string alone spans more than 1500 reads. The 70000 sevens go far
    // beyond 32 bits and must give 4294967295, seen as -1.
    std::string text = "\"" + std::string(100000, 'q') + "\" " + std::string(70000, '7') + " ";
    for (int i = 0; i < 5000; ++i)
        text += "UINT f" + std::to_string(i) + ";\n";
    ddf_test::file_ptr f = file_with(text);
    scanner_start(r, sc, f.get(), 64);
    EXPECT_EQ(next_token(sc), TK_STRING);
    EXPECT_EQ(std::strlen(scanned_value(sc).text), token_text_max);
    EXPECT_EQ(next_token(sc), TK_DEC_NUMBER);
    EXPECT_EQ(scanned_value(sc).i, -1);
    int names = 0;
    // A name counts only if it is the next one expected, so a single lost or damaged name stops
    // the count for good and the total falls short of 5000.
    for (int kind; (kind = next_token(sc)) != TK_EOF;)
        if (kind == TK_IDENTIFIER && std::string(scanned_value(sc).text) == "f" + std::to_string(names))
            ++names;
    EXPECT_EQ(names, 5000);
    scanner_finish(sc);
}

using scanner_death = scanner;

TEST_F(scanner_death, read_error_ends_the_program_with_status_2)
{
    test_support::scratch_dir dir;
#ifdef _WIN32
    // No directory opens as a FILE* here; a stream whose descriptor has been
    // closed fails to read just the same.
    std::FILE* f = std::fopen(dir.write("closed", "UINT").c_str(), "rb");
    if (f)
        _close(_fileno(f));
#else
    // A directory opens as a FILE* here, but reading it fails.
    std::FILE* f = std::fopen(dir.path().c_str(), "rb");
#endif
    ASSERT_NE(f, nullptr);
    // The statement runs in a child process, so the exit does not end the test program. The
    // anchors in the pattern require the message to be all that the child writes to its error
    // output.
    EXPECT_EXIT(
        {
            scanner_start(r, sc, f);
            next_token(sc);
        },
        ::testing::ExitedWithCode(2), "^Definition scanner: read error on the definition file.\n$");
    std::fclose(f);
}

#ifdef QX_LIMITED_MEMORY_TESTS
// An endless name from a stream that never ends: the buffer holding the token
// grows until the platform refuses memory, which ends the program cleanly.
ssize_t endless_name(void*, char* buf, size_t size)
{
    std::memset(buf, 'n', size);
    // Reporting a full buffer each time means the stream never signals its end, which a result of
    // 0 would do.
    return static_cast<ssize_t>(size);
}

// Limits the address space to what the process uses now and 64 MiB, then
// scans the endless name.
void scan_endless_name_in_limited_memory(ddf::run& r)
{
    scanner_state sc;
    rlim_t limit = static_cast<rlim_t>(test_support::address_space_in_use()) + (rlim_t{64} << 20);
    // Both the soft and the hard limit are lowered for the whole process, and an unprivileged
    // process cannot raise the hard one again. Call this function only inside a death test's
    // child.
    rlimit lim{limit, limit};
    setrlimit(RLIMIT_AS, &lim);
    cookie_io_functions_t io{endless_name, nullptr, nullptr, nullptr};
    scanner_start(r, sc, fopencookie(nullptr, "r", io));
    // This call must not return: if it did, the child would reach the end of the statement without
    // exiting and the death test would fail.
    next_token(sc);
}

TEST_F(scanner_death, memory_refused_for_the_buffer_ends_with_status_2)
{
    EXPECT_EXIT(scan_endless_name_in_limited_memory(r), ::testing::ExitedWithCode(2),
                "^Definition scanner: out of memory for the input buffer.\n$");
}
#endif

}  // namespace
