// What users bring to qxasm: cells out of their field's range, tables that an
// editor or a spreadsheet saved in another encoding, a table without its
// header line, definitions whose tables cannot go back. Each case runs the
// built program and pins its whole output, its exit status and the DAT file
// (or that none was written); the long-standing conventions are cases too.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "converter_lines.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace {

using test_support::program_result;
using test_support::read_file;
using test_support::row_error;
using test_support::run_program;
using test_support::scratch_dir;

// Opens every expected output below, for runs that succeed and for runs that are refused alike.
const std::string banner = test_support::banner_of("asm");
// Closes every expected output, so even a refused run must print through to this line.
const std::string& pooler = test_support::pooler_line;
// Each expected DAT file is a 32-bit record count, then the records, then these bytes. A case that
// adds a row must raise its count too.
const std::string& trailer = test_support::dat_trailer;
// Expected from every case whose dat is nullopt; the others must exit with 0.
constexpr int failed = test_support::failed_status;

// The cases call this without an argument, so each successful run is expected to report zero for
// all three counts.
std::string stats(int tabs = 0)
{
    return test_support::back_substitutions(tabs, 0, 0);
}

// Lowest byte first, built with shifts so that the host's byte order plays no part:
// le32(0x40A00000), the bits of the float 5.0, becomes 00 00 A0 40. It serves for record counts,
// UINT and INT cells, the bit patterns of FLOAT cells and the length of a UNICODE text.
std::string le32(std::uint32_t v)
{
    std::string s;
    // The cast keeps only the low eight bits of each shifted value, so no mask is needed.
    for (int k = 0; k < 4; ++k)
        s.push_back(static_cast<char>(v >> (8 * k)));
    return s;
}

// An ASCF value as qxasm writes it (texts below 63 bytes).
std::string ascf(const std::string& text)
{
    // An empty text is a single zero byte, with no separate length and terminator. The count
    // constructor is needed because appending the literal "\0" would add nothing.
    if (text.empty())
        return std::string(1, '\0');
    // The length byte counts the closing zero as well: "x" becomes 02 78 00. The sum has to be
    // cast to char, since a string can be joined to a char but not to a size_t.
    return static_cast<char>(text.size() + 1) + text + std::string(1, '\0');
}

// A UNICODE value: its byte length, then each byte widened to 16 bits.
std::string unicode(const std::string& text)
{
    // The length is in bytes, not characters, and there is no terminator: "plain" starts with 0A
    // 00 00 00. An empty text is just four zero bytes.
    std::string s = le32(static_cast<std::uint32_t>(2 * text.size()));
    // The high byte is always zero, so a Latin-1 byte keeps its number as a code point: E9 becomes
    // U+00E9. Likewise 0x93 becomes the control character U+0093, not a quotation mark, which is
    // what the warning about 0x80 to 0x9F expects.
    for (char c : text) {
        s.push_back(c);
        s.push_back('\0');
    }
    return s;
}

// Builds the bytes of a UTF-16 table, not of a DAT value: there is no length in front and no byte
// order mark. The case that wants the mark puts FF FE before the result. Only ASCII input gives
// correct text for certain, as each byte simply gets a zero after it.
std::string utf16le(const std::string& ascii)
{
    std::string s;
    for (char c : ascii) {
        s.push_back(c);
        s.push_back('\0');
    }
    return s;
}

// One run of qxasm: what goes in, and everything that must come out. The order of the members
// matters, because the list in cases() fills them by position.
struct value_case {
    const char* what;
    const char* ddf;
    // Placed ahead of the fixed arguments; empty for most cases, "-q" where the table has no
    // header line.
    std::vector<std::string> options;
    // A std::string and not a char pointer, because the UTF-16 tables contain zero bytes that
    // would cut a C string short.
    std::string table;
    std::string out;                 // all of standard output
    std::optional<std::string> dat;  // nullopt: no DAT file is written
};

// A record of this definition takes 4 + 1 + 1 + 1 + 4 + 1 = 12 bytes. The field numbers passed to
// number_refusal count from 0 in this order, so a field added or moved here changes the header,
// the rows, zero_record and those numbers.
const char* const numbers_ddf = "{ UINT u; UCHAR c; CHAR s; CHEX x; FLOAT f; CNTR n; }";
const char* const numbers_header = "u\tc\ts\tx\tf\tn\n";
const char* const texts_ddf = "{ ASCF a; UNICODE w; }";
const char* const texts_header = "a\tw\n";

// Expected output when one cell of numbers_ddf is refused. The row is fixed at 0, the first row
// after the header, so the bad cell has to stand there. No statistics are expected, since the run
// stops before them.
std::string number_refusal(const std::string& message, int field, const char* name)
{
    return banner + message + "\n" + row_error(0, field, 5, name) + pooler;
}

// The list is built when the test calls this, after the strings at namespace scope are
// initialised.
std::vector<value_case> cases()
{
    // A successful run without warnings. Cases that warn but still write the DAT file spell out
    // their output, with the warning between the banner and the statistics.
    const std::string ok = banner + stats() + pooler;
    // Twelve zero bytes in the field order of numbers_ddf, each single byte made by the count
    // constructor.
    const std::string zero_record =
        le32(0) + std::string(1, 0) + std::string(1, 0) + std::string(1, 0) + le32(0) + std::string(1, 0);
    // Some literals are split, as in "\xE9" "e", because a hex escape takes in every hex digit
    // that follows and would swallow the e. In the first case 200 in CHAR is stored as C8, and -0
    // in FLOAT keeps its sign as 80000000. In the UTF-8 case the message shows each table byte as
    // a Latin-1 character encoded in UTF-8, so C3 89 is quoted as C3 83 C2 89. In the quotes and
    // dashes case only the four bytes in the UNICODE cell count; the two in the ASCF cell do not.
    return {
        // Numbers: the conventions keep their meaning.
        {"-1 in UINT, UCHAR and CHEX, 200 in CHAR, +5, a leading space, -0",
         numbers_ddf,
         {},
         std::string(numbers_header) + "-1\t-1\t200\t-1\t+5\t -0\n+5\t 200\t-128\tff\t-0\t+5\n",
         ok,
         le32(2) + le32(0xFFFFFFFF) + "\xFF\xC8\xFF" + le32(0x40A00000) + std::string(1, '\0') + le32(5) +
             "\xC8\x80\xFF" + le32(0x80000000) + "\x05" + trailer},
        {"inf and nan stay FLOAT texts",
         "{ FLOAT f; }",
         {},
         "f\ninf\n-inf\n",
         ok,
         le32(2) + le32(0x7F800000) + le32(0xFF800000) + trailer},
        {"300 in UCHAR",
         numbers_ddf,
         {},
         std::string(numbers_header) + "0\t300\t0\t0\t0\t0\n",
         number_refusal("Value 300 does not fit UCHAR (-128 to 255).", 1, "c"),
         std::nullopt},
        {"256 in CHAR",
         numbers_ddf,
         {},
         std::string(numbers_header) + "0\t0\t256\t0\t0\t0\n",
         number_refusal("Value 256 does not fit CHAR (-128 to 255).", 2, "s"),
         std::nullopt},
        {"three hex digits in CHEX",
         numbers_ddf,
         {},
         std::string(numbers_header) + "0\t0\t0\t1FF\t0\t0\n",
         number_refusal("Value 1FF does not fit CHEX (00 to FF).", 3, "x"),
         std::nullopt},
        {"1e39 in FLOAT",
         numbers_ddf,
         {},
         std::string(numbers_header) + "0\t0\t0\t0\t1e39\t0\n",
         number_refusal("Value 1e39 does not fit FLOAT (-3.4028235e38 to 3.4028235e38).", 4, "f"),
         std::nullopt},
        {"a negative CNTR is quoted as written",
         numbers_ddf,
         {},
         std::string(numbers_header) + "0\t0\t0\t0\t0\t-7\n",
         number_refusal("Value -7 does not fit CNTR (0 to 2097151).", 5, "n"),
         std::nullopt},
        {"UINT keeps its range",
         numbers_ddf,
         {},
         std::string(numbers_header) + "4294967296\t0\t0\t0\t0\t0\n",
         number_refusal("Decimal conversion unsuccesful.", 0, "u"),
         std::nullopt},

        // Encodings.
        {"Latin-1 accents",
         texts_ddf,
         {},
         std::string(texts_header) + "\xC9p\xE9"
                                     "e\t\xE9t\xE9\n",
         ok,
         le32(1) +
             ascf("\xC9p\xE9"
                  "e") +
             unicode("\xE9t\xE9") + trailer},
        {"CR LF line ends", texts_ddf, {}, "a\tw\r\nx\ty\r\n", ok, le32(1) + ascf("x") + unicode("y") + trailer},
        {"a UTF-8 BOM dropped with the header line",
         texts_ddf,
         {},
         "\xEF\xBB\xBF" + std::string(texts_header) + "x\ty\n",
         ok,
         le32(1) + ascf("x") + unicode("y") + trailer},
        {"a UTF-8 table",
         texts_ddf,
         {},
         std::string(texts_header) + "plain\t\nsword\t\xC3\x89p\xC3\xA9"
                                     "e\n",
         banner +
             "Text file 'in.txt' is UTF-8 text, not ISO-8859-1 (Latin-1): row 1, field 1 (name: w) holds "
             "'\xC3\x83\xC2\x89p\xC3\x83\xC2\xA9"
             "e', which reads as '\xC3\x89p\xC3\xA9"
             "e' in UTF-8; save the "
             "table as ISO-8859-1 (Latin-1).\n" +
             pooler,
         std::nullopt},
        {"UTF-16 with its mark",
         texts_ddf,
         {},
         "\xFF\xFE" + utf16le("a\tw\nx\ty\n"),
         banner +
             "Text file 'in.txt' is UTF-16 text (little-endian); tables are ISO-8859-1 (Latin-1) bytes: save it "
             "again as ISO-8859-1 or Latin-1 (in Excel as \"Text (Tab delimited)\", not \"Unicode Text\").\n" +
             pooler,
         std::nullopt},
        {"UTF-16 without a mark",
         texts_ddf,
         {"-q"},
         utf16le("x\ty\n"),
         banner +
             "Text file 'in.txt' is UTF-16 text (little-endian); tables are ISO-8859-1 (Latin-1) bytes: save it "
             "again as ISO-8859-1 or Latin-1 (in Excel as \"Text (Tab delimited)\", not \"Unicode Text\").\n" +
             pooler,
         std::nullopt},
        {"a UTF-8 BOM that no header line takes away",
         texts_ddf,
         {"-q"},
         "\xEF\xBB\xBFx\ty\n",
         banner +
             "Text file 'in.txt' starts with a UTF-8 byte order mark (EF BB BF), which would go into its first "
             "cell; save it as ISO-8859-1 (Latin-1) without the mark.\n" +
             pooler,
         std::nullopt},
        {"Windows quotes and dashes in a UNICODE text",
         texts_ddf,
         {},
         std::string(texts_header) + "\x93q\x94\tplain\nx\t\x93q\x94 \x96 \x80\n",
         banner +
             "Warning: 4 bytes 0x80 to 0x9F in UNICODE texts become control characters U+0080 to U+009F; the "
             "first is in row 1, field 1 (name: w).\n" +
             stats() + pooler,
         le32(2) + ascf("\x93q\x94") + unicode("plain") + ascf("x") + unicode("\x93q\x94 \x96 \x80") + trailer},
        {"a cell quoted by a spreadsheet",
         texts_ddf,
         {},
         std::string(texts_header) + "\"6\"\" blade\"\t\"\"\n",
         banner +
             "Warning: 1 cell is quoted as a spreadsheet quotes a cell holding '\"', and its quotes go into the "
             "DAT file; the first is in row 0, field 0 (name: a).\n" +
             stats() + pooler,
         le32(1) + ascf("\"6\"\" blade\"") + unicode("\"\"") + trailer},

        // The header line.
        {"a table written with -q",
         numbers_ddf,
         {},
         "1\t2\t3\t4\t5\t6\n",
         banner +
             "The first line looks like a record, not the header line (expected 'u<TAB>c...'); put the header "
             "line back, or use -q.\n" +
             pooler,
         std::nullopt},
        {"the same table with -q", numbers_ddf, {"-q"}, "0\t0\t0\t0\t0\t0\n", ok, le32(1) + zero_record + trailer},
        {"a header with other names",
         numbers_ddf,
         {},
         "U\tC\tS\tX\tF\tN\n0\t0\t0\t0\t0\t0\n",
         ok,
         le32(1) + zero_record + trailer},

        // The last line.
        {"the last row without its line break",
         numbers_ddf,
         {},
         std::string(numbers_header) + "0\t0\t0\t0\t0\t0",
         banner + "The table ends without a line break after row 0.\n" + row_error(0, 6, 5, "") + pooler,
         std::nullopt},

        // Definitions whose tables cannot go back.
        {"ORD that moves a column",
         "{ UINT a; ORD = 2; UINT b; ORD = 1; }",
         {},
         "b\ta\n1\t2\n",
         banner + "Field 'b' is moved by ORD, so its table cannot be read back (set ORD_IGNORE = YES).\n" +
             "Post-parse init failed (check ddf file 't.ddf').\n" + pooler,
         std::nullopt},
        {"ORD that hides a column",
         "{ UINT a; UINT b; ORD = OFF; }",
         {},
         "a\n1\n",
         banner + "Field 'b' is hidden by ORD = OFF, so its table cannot be read back (set ORD_IGNORE = YES).\n" +
             "Post-parse init failed (check ddf file 't.ddf').\n" + pooler,
         std::nullopt},
        {"ORD with ORD_IGNORE",
         "ORD_IGNORE = YES; { UINT a; UINT b; ORD = OFF; }",
         {},
         "a\tb\n1\t2\n",
         ok,
         le32(1) + le32(1) + le32(2) + trailer},
        {"SKIPIF that hides -1",
         "{ INT a; SKIPIF = [(-1)]; }",
         {},
         "a\n\n",
         banner +
             "Field 'a' has a SKIPIF entry that hides values other than 0, so its table cannot be read back (an "
             "empty cell reads as 0).\nPost-parse init failed (check ddf file 't.ddf').\n" +
             pooler,
         std::nullopt},
        {"SKIPIF that hides zeros",
         "{ INT a; SKIPIF = [(0)]; }",
         {},
         "a\n0\n5\n",
         ok,
         le32(2) + le32(0) + le32(5) + trailer},

        // A float bound that the export could not write back.
        {"a SKIPIF bound beyond float's range",
         "{ FLOAT f; SKIPIF = [(0 .. 3, 99999999999999999999999999999999999999999.0)]; }",
         {},
         "f\n",
         banner +
             "Field 'f' has SKIPIF float bound 99999999999999999999999999999999999999999.0 beyond the float range "
             "(-3.4028235e38 to 3.4028235e38).\nAn error occured during parsing - please check ddf file 't.ddf'\n" +
             pooler,
         std::nullopt},
    };
}

// The checks are EXPECT and not ASSERT, so one failing case does not keep the later ones from
// running.
TEST(table_values, every_cell_is_read_as_written_or_refused)
{
    for (const value_case& c : cases()) {
        SCOPED_TRACE(c.what);
        // A fresh directory for each case, so an out.dat from an earlier case cannot be taken for
        // this one's.
        scratch_dir dir;
        // The names t.ddf and in.txt are quoted in the expected messages; renaming either here
        // means changing those texts too.
        dir.write("t.ddf", c.ddf);
        dir.write("in.txt", c.table);
        std::vector<std::string> args = c.options;
        // With "-q" the whole line is: -q -d t.ddf in.txt out.dat.
        args.insert(args.end(), {"-d", "t.ddf", "in.txt", "out.dat"});
        program_result r = run_program(test_support::qxasm_path(), args, dir.path());
        EXPECT_EQ(r.out, c.out);
        // This tests whether dat holds a value, not what the value is.
        EXPECT_EQ(r.exit_code, c.dat ? 0 : failed);
        // For a refused run both sides must be without a value. An empty out.dat would not pass,
        // because nullopt is not equal to an empty string.
        EXPECT_EQ(read_file(dir.file("out.dat")), c.dat);
        EXPECT_EQ(read_file(dir.file("in.txt")), c.table);  // the input is never touched
    }
}

}  // namespace
