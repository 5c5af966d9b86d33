// Golden end-to-end tests of qxasm: each case runs the built program in a
// scratch directory and compares its whole standard output, its exit status
// and the bytes of the DAT file it leaves (or that it leaves none).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "converter_lines.h"
#include "file_size_limit.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace {

using test_support::file_exists;
using test_support::program_result;
using test_support::read_file;
using test_support::row_error;
using test_support::run_program;
using test_support::scratch_dir;

const std::string banner = test_support::banner_of("asm");
const std::string& pooler = test_support::pooler_line;
// Printed after a complaint about missing or unknown arguments. Equal file names and a missing
// definition file get their message alone, without this text.
const std::string usage = "qxasm <-d ddf_file> [-q] input_file output_file\n\n"
                          "-d <file>   : DAT definition file\n"
                          "-q          : assume no header\n\n";
const std::string& trailer = test_support::dat_trailer;
constexpr int failed = test_support::failed_status;

// Builds the four bytes of a little-endian word by shifting right 0, 8, 16 and 24 bits and keeping
// the low byte each time, so the result does not depend on the host's byte order. le32(200) gives
// C8 00 00 00.
std::string le32(std::uint32_t v)
{
    std::string s;
    for (int k = 0; k < 4; ++k)
        s.push_back(static_cast<char>(v >> (8 * k)));
    return s;
}

// Three fields, so rows have three cells and the last field index is 2, the number after the slash
// in the row errors expected for this definition.
const char* const simple_ddf = "{\n\tUINT a;\n\tINT b;\n\tASCF c;\n}\n";

class qxasm_cli : public ::testing::Test {
protected:
    // Runs the program with the scratch directory as its working directory, which is why the tests
    // can pass bare names such as t.ddf and see the same bare names in the messages.
    program_result run(const std::vector<std::string>& args)
    {
        return run_program(test_support::qxasm_path(), args, dir.path());
    }
    // Gives no value when the file is absent, so EXPECT_FALSE(output()) means that no file was
    // left. An empty file would still count as output.
    std::optional<std::string> output(const char* name = "out.dat") { return read_file(dir.file(name)); }

    // Googletest builds a new fixture for each TEST_F, so tests share no files. The cases looped
    // over inside one test do share this directory, and a file left by one case is still there for
    // the next.
    scratch_dir dir;
};

// One rejected command line. The member out holds only the text between the banner and the pooler
// line, which the loop adds around it.
struct cli_case {
    const char* what;
    std::vector<std::string> args;
    std::string out;
};

// Both t.ddf and in.txt are valid here, so what fails is the command line or, in the last case,
// the name given to -d. Messages belong on standard output, and standard error must stay empty.
TEST_F(qxasm_cli, command_line_messages)
{
    dir.write("t.ddf", simple_ddf);
    dir.write("in.txt", "a\tb\tc\n");
    const cli_case cases[] = {
        {"no arguments", {}, "You haven't specified the ddf file.\n\n" + usage},
        {"no ddf", {"in.txt", "out.dat"}, "You haven't specified the ddf file.\n\n" + usage},
        {"-d without its argument", {"in.txt", "out.dat", "-d"}, "Missing required argument.\n\n" + usage},
        {"unknown option", {"-x", "-d", "t.ddf", "in.txt", "out.dat"}, "Unknown option.\n\n" + usage},
        {"-e is qxdisasm's", {"-e", "x.ddf", "-d", "t.ddf", "in.txt", "out.dat"}, "Unknown option.\n\n" + usage},
        {"one file name", {"-d", "t.ddf", "in.txt"}, "Missing output and/or input filename.\n\n" + usage},
        {"same names", {"-d", "t.ddf", "in.txt", "in.txt"}, "Please use different file names.\n\n"},
        {"missing ddf file", {"-d", "none.ddf", "in.txt", "out.dat"}, "Cannot open definition file 'none.ddf'.\n"},
    };
    for (const cli_case& c : cases) {
        SCOPED_TRACE(c.what);
        program_result r = run(c.args);
        EXPECT_EQ(r.out, banner + c.out + pooler);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.exit_code, failed);
        EXPECT_FALSE(output());
    }
    // The case with equal names passes in.txt as the output too. Its content must survive that run
    // and the others.
    EXPECT_EQ(read_file(dir.file("in.txt")), "a\tb\tc\n");
}

// The same option and names as elsewhere, but with -d last: file names that come first must not
// end the option parsing.
TEST_F(qxasm_cli, options_after_the_file_names)
{
    dir.write("t.ddf", simple_ddf);
    dir.write("in.txt", "a\tb\tc\n7\t-3\tx\n");
    program_result r = run({"in.txt", "out.dat", "-d", "t.ddf"});
    EXPECT_EQ(r.out, banner + test_support::back_substitutions(0, 0, 0) + pooler);
    EXPECT_EQ(r.exit_code, 0);
    // The record count 1, then the row: 7, then -3 as its two's complement word FD FF FF FF, then
    // the text. An ASCF text has a length byte that counts the closing NUL, so "x" is 02 78 00.
    // The explicit length 3 keeps that NUL, at which a plain literal would stop.
    EXPECT_EQ(output(), le32(1) + le32(7) + le32(static_cast<std::uint32_t>(-3)) + std::string("\x02x\0", 3) + trailer);
}

// Here out is the text between banner and pooler line and err is the whole of standard error,
// because the parser's own complaint goes there while the program's messages go to standard
// output.
struct definition_case {
    const char* what;
    const char* ddf;
    std::string out;
    std::string err;
};

TEST_F(qxasm_cli, definition_and_set_up_failures_open_no_file)
{
    dir.write("in.txt", "a\n1\n");
    // The cases follow the stages a definition passes: parsing, the sanity check, then post-parse
    // initialisation. Each stage ends with its own line naming the ddf file, after the specific
    // cause. In the soft limit messages -1 stands for a limit that was not set, as in "(4 / -1)"
    // for an MTX with SOFTM = 4 and no SOFTT.
    const definition_case cases[] = {
        {"syntax error", "{ UINT a }\n", "An error occured during parsing - please check ddf file 't.ddf'\n",
         "Bison parser error: syntax error.\n"},
        {"sanity check", "RECCNT = 0;\n{ UINT a; }\n",
         "RECCNT may not be 0.\nSanity check failed (check ddf file 't.ddf').\n", ""},
        {"counted field without SOFT", "{ UINT n; UINT v[n]; }\n",
         "Field 'v' has no soft limit but is cntby.\nPost-parse init failed (check ddf file 't.ddf').\n", ""},
        {"MTX without both limits", "{ MTX m; SOFTM = 4; }\n",
         "MTX field 'm' must have both soft limits set (4 / -1).\nPost-parse init failed (check ddf file 't.ddf').\n",
         ""},
        {"MAT without SOFTM", "{ UINT a; MAT p; }\n",
         "MAT field 'p' must have both soft limit set (-1).\nPost-parse init failed (check ddf file 't.ddf').\n", ""},
        {"fixed count above SOFT", "{ INT s[8]; SOFT = 3; }\n",
         "Field 's' has 8 elements but a soft limit of only 3.\nPost-parse init failed (check ddf file 't.ddf').\n",
         ""},
    };
    for (const definition_case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("t.ddf", c.ddf);
        program_result r = run({"-d", "t.ddf", "in.txt", "out.dat"});
        EXPECT_EQ(r.out, banner + c.out + pooler);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.exit_code, failed);
        EXPECT_FALSE(output());
    }
}

// Covers three failures in a row: a missing input, an output in a missing directory, and an output
// path that is itself a directory. The first must leave an existing output as it was.
TEST_F(qxasm_cli, unopenable_input_and_output)
{
    dir.write("t.ddf", simple_ddf);
    dir.write("out.dat", "keep me");
    program_result r = run({"-d", "t.ddf", "none.txt", "out.dat"});
    EXPECT_EQ(r.out, banner + "Cannot open input TEXT file 'none.txt'.\n" + pooler);
    EXPECT_EQ(r.exit_code, failed);
    EXPECT_EQ(output(), "keep me");

    // From here on the input exists, so the remaining failures can only come from the output path.
    dir.write("in.txt", "a\tb\tc\n");
    r = run({"-d", "t.ddf", "in.txt", "no/such/out.dat"});
    // A missing directory is reported first, with the system's reason, and the output path second.
    // The run with "." below gets the second line only, since there the directory exists.
    EXPECT_EQ(r.out, banner + "Cannot create a file in directory 'no/such' (" + std::strerror(ENOENT) +
                         ").\nCannot open output DAT file 'no/such/out.dat'.\n" + pooler);
    EXPECT_EQ(r.exit_code, failed);
    r = run({"-d", "t.ddf", "in.txt", "."});
    EXPECT_EQ(r.out, banner + "Cannot open output DAT file '.'.\n" + pooler);
    EXPECT_EQ(r.exit_code, failed);
}

// Shared by several tests that read it differently. In the record count test dat is the expected
// content of the output file; in the others it is the expected message text between banner and
// pooler line. Only the record count test uses options, and ddf is null where one definition,
// written before the loop, serves all the cases.
struct table_case {
    const char* what;
    const char* ddf;
    std::vector<std::string> options;
    std::string input;
    std::string dat;
};

// The file starts with a count word only if RECCNT is not fixed, and the trailer closes it even
// when there are no rows. With RECCNT = 5 seven rows are still written and no count is checked.
TEST_F(qxasm_cli, record_count_trailer_and_header)
{
    const std::string zero = le32(0);
    // Points to keep when changing the reader: -q wins over HEADER = YES, and HEADER = OFF, unlike
    // HEADER = NO, still drops the first line. Blank lines are skipped with two columns but are
    // records with one. In the one-column case, after the header, "1 CRLF", "CRLF", "LF", "CR" and
    // "2 LF" make five records, 1 0 0 0 2. An empty ASCF cell is written as a single zero byte,
    // with no NUL after it.
    const table_case cases[] = {
        {"header only", simple_ddf, {}, "a\tb\tc\n", zero + trailer},
        {"empty text", simple_ddf, {}, "", zero + trailer},
        {"header without line end", simple_ddf, {}, "a\tb\tc", zero + trailer},
        {"fixed RECCNT: no count word", "RECCNT = 5;\n{ UCHAR a; }\n", {}, "a\n", trailer},
        {"fixed RECCNT: rows are not counted against it",
         "RECCNT = 5;\n{ UCHAR a; }\n",
         {},
         "a\n1\n2\n3\n4\n5\n6\n7\n",
         "\x01\x02\x03\x04\x05\x06\x07" + trailer},
        {"-q: the first line is data",
         "HEADER = YES;\n{ UCHAR a; }\n",
         {"-q"},
         "9\n8\n",
         le32(2) + "\x09\x08" + trailer},
        {"HEADER = NO", "HEADER = NO;\n{ UCHAR a; }\n", {}, "9\n8\n", le32(2) + "\x09\x08" + trailer},
        {"HEADER = OFF still skips", "HEADER = OFF;\n{ UCHAR a; }\n", {}, "A\n8\n", le32(1) + "\x08" + trailer},
        {"a header with other names",
         "{ UCHAR a; UINT b; }\n",
         {},
         "level\tprice\n1\t2\n",
         le32(1) + "\x01" + le32(2) + trailer},
        {"a UTF-8 BOM before the header",
         "{ UCHAR a; }\n",
         {},
         "\xEF\xBB\xBF"
         "a\n1\n",
         le32(1) + "\x01" + trailer},
        {"a UTF-8 BOM before a header with other names",
         "{ UCHAR a; }\n",
         {},
         "\xEF\xBB\xBF"
         "A\n1\n",
         le32(1) + "\x01" + trailer},
        {"a text-only record as the first line is not told from a header",
         "{ ASCF a; }\n",
         {},
         "x\ny\n",
         le32(1) + "\x02y" + std::string(1, '\0') + trailer},
        {"CR LF and empty lines",
         "{ UCHAR a; UCHAR b; }\n",
         {},
         "a\tb\r\n1\t3\r\n\r\n\r\n2\t4\r\n",
         le32(2) + "\x01\x03\x02\x04" + trailer},
        // One column: an empty line is a record with an empty cell, as
        // qxdisasm writes one; CR LF, LF and a lone CR each end one line.
        {"one column: empty lines are records",
         "{ UCHAR a; }\n",
         {},
         "a\r\n1\r\n\r\n\n\r2\n",
         le32(5) + std::string("\x01\0\0\0\x02", 5) + trailer},
        {"one column: an empty first record after the header",
         "{ ASCF a; }\n",
         {},
         "a\n\nx\n",
         le32(2) + std::string(1, '\0') + "\x02x" + std::string(1, '\0') + trailer},
    };
    for (const table_case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("t.ddf", c.ddf);
        dir.write("in.txt", c.input);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-d", "t.ddf", "in.txt", "out.dat"});
        program_result r = run(args);
        EXPECT_EQ(r.out, banner + test_support::back_substitutions(0, 0, 0) + pooler);
        EXPECT_EQ(r.exit_code, 0);
        // The output of the previous case is still in the directory when a run starts, so a match
        // also shows that the old file was replaced as a whole.
        EXPECT_EQ(output(), c.dat);
    }
}

// With HEADER on the first line is dropped; a record there (a table written
// with -q) is refused rather than lost, whatever else the definition holds.
TEST_F(qxasm_cli, a_record_in_place_of_the_header_is_refused)
{
    // The message quotes the start of the header the definition would give: the first two column
    // names and then dots, or just the one name for a single column.
    const std::string refusal_simple = "The first line looks like a record, not the header line (expected "
                                       "'a<TAB>b...'); put the header line back, or use -q.\n";
    // Each first line has the right number of cells and values that fit their columns. In the MTX
    // and MAT case the seven cells are one mesh "x", no texture with its slot left empty, and one
    // pair 5 and 6.
    const table_case cases[] = {
        {"a table written with -q", simple_ddf, {}, "7\t-3\tx\n8\t1\ty\n", refusal_simple},
        {"the only line", simple_ddf, {}, "7\t-3\tx\n", refusal_simple},
        {"with CR LF and a BOM",
         simple_ddf,
         {},
         "\xEF\xBB\xBF"
         "7\t-3\tx\r\n",
         refusal_simple},
        {"one column",
         "{ UCHAR a; }\n",
         {},
         "9\n8\n",
         "The first line looks like a record, not the header line (expected 'a'); put the header line back, or use "
         "-q.\n"},
        {"MTX and MAT columns",
         "{ MTX m; SOFTM = 1; SOFTT = 1; MAT p; SOFTM = 1; }\n",
         {},
         "1\tx\t0\t\t1\t5\t6\n",
         "The first line looks like a record, not the header line (expected 'm_cntm<TAB>m_m[0]...'); put the "
         "header line back, or use -q.\n"},
    };
    for (const table_case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("t.ddf", c.ddf);
        dir.write("in.txt", c.input);
        // The -q run at the end of the previous case leaves an output file. Without this removal
        // the check that a refused run writes nothing would find that file and fail.
        std::filesystem::remove(dir.file("out.dat"));
        program_result r = run({"-d", "t.ddf", "in.txt", "out.dat"});
        EXPECT_EQ(r.out, banner + c.dat + pooler);
        EXPECT_EQ(r.exit_code, failed);
        EXPECT_FALSE(output());
        // The same table with -q is read whole (a BOM then stays in the cell).
        if (c.input[0] != '\xEF') {
            r = run({"-q", "-d", "t.ddf", "in.txt", "out.dat"});
            EXPECT_EQ(r.exit_code, 0) << r.out;
        }
    }
    // The header line the definition gives, as qxdisasm writes it, is dropped.
    dir.write("t.ddf", "{ UINT v[2]; MTX m; SOFTM = 1; SOFTT = 1; MAT p; SOFTM = 1; }\n");
    // Shows how columns are named: an array gives one column per element, an MTX a count and its
    // slots for meshes and then for textures, a MAT a count and then an id and a count for each
    // slot. A result of zero records proves that the line was dropped and not read as data.
    dir.write("in.txt", "v[0]\tv[1]\tm_cntm\tm_m[0]\tm_cntt\tm_t[0]\tp_cnt\tp_m[0]_id\tp_m[0]_cnt\n");
    std::filesystem::remove(dir.file("out.dat"));
    program_result r = run({"-d", "t.ddf", "in.txt", "out.dat"});
    EXPECT_EQ(r.out, banner + test_support::back_substitutions(0, 0, 0) + pooler);
    EXPECT_EQ(output(), le32(0) + trailer);
}

// Every type in one definition, with a disabled field in the second row.
TEST_F(qxasm_cli, all_types_to_exact_bytes)
{
    // The array vals is counted by n and takes two columns because of SOFT = 2. The last field,
    // bonus, is enabled only when kind is 2, which holds in the first row and not in the second.
    dir.write("t.ddf", "{\n\tUINT id;\n\tASCF name;\n\tUCHAR kind;\n\tUINT n;\n\tINT vals[n];\n\t\tSOFT = 2;\n"
                       "\tFLOAT w;\n\tHEX h;\n\tCHEX ch;\n\tCHAR c;\n\tCNTR k;\n\tUNICODE u;\n"
                       "\tMTX m;\n\t\tSOFTM = 1;\n\t\tSOFTT = 1;\n\tMAT p;\n\t\tSOFTM = 1;\n"
                       "\tUINT bonus;\n\t\tENBBY = [(kind, 2)];\n}\n");
    // Cells keep their place in the table even when unused: both rows have 20 cells, with empty
    // ones for unused slots and for the disabled bonus. The octal escape \273 is the byte BB,
    // which becomes a tab in the output and is the one substitution counted below. A hex escape
    // would have taken in the following letter b.
    dir.write("in.txt", "header line\n"
                        "1\ta\273b\t2\t1\t5\t\t1.5\tFF\t1f\t-2\t200\tAb\t1\tx\t0\t\t1\t7\t3\t9\n"
                        "2\t\t1\t0\t\t\t-0.5\t0\t0\t0\t0\t\t0\t\t0\t\t0\t\t\t\n");
    program_result r = run({"-d", "t.ddf", "in.txt", "out.dat"});
    EXPECT_EQ(r.out, banner + test_support::back_substitutions(1, 0, 0) + pooler);
    EXPECT_EQ(r.exit_code, 0);
    // Only the used array element is written, so vals is the count 1 and a single 5. 3FC00000 is
    // 1.5 as a single-precision float. CNTR 200 takes two bytes: 48 holds the low six bits, 8,
    // with the flag 40 for a further byte, and 03 holds the rest, as 8 + 3 * 64 = 200. UNICODE and
    // mesh texts have a length word in bytes and no closing NUL, so "Ab" has length 4.
    std::string row0 = le32(1) + std::string("\004a\tb\0", 5) + "\x02" + le32(1) + le32(5) + le32(0x3FC00000) +
                       le32(0xFF) + "\x1F\xFE\x48\x03" + le32(4) + std::string("A\0b\0", 4) + le32(1) + le32(2) +
                       std::string("x\0", 2) + le32(0) + le32(1) + le32(7) + le32(3) + le32(9);
    // BF000000 is -0.5. The three zero bytes are ch, c and k, and the four zero words after them
    // are the length of u, the mesh and texture counts of m, and the pair count of p. Nothing
    // follows for bonus, because kind is 1.
    std::string row1 = le32(2) + std::string("\0\x01", 2) + le32(0) + le32(0xBF000000) + le32(0) +
                       std::string("\0\0\0", 3) + le32(0) + le32(0) + le32(0) + le32(0);
    EXPECT_EQ(output(), le32(2) + row0 + row1 + trailer);
}

TEST_F(qxasm_cli, row_error_reports)
{
    dir.write("t.ddf", simple_ddf);
    const char* ok = "1\t2\t3\n";
    // Rows and fields are numbered from 0, with the header not counted, so a bad cell after one
    // good row is in row 1. A surplus cell or a missing line end is reported at field 3, one past
    // the last, with an empty name. The text of 65536 characters is too long for an ASCF cell.
    const table_case cases[] = {
        {"one cell too few", nullptr, {}, "7\t-3\n", row_error(0, 2, 2, "c")},
        {"one cell too many", nullptr, {}, "7\t-3\tx\ty\n", row_error(0, 3, 2, "")},
        {"bad number",
         nullptr,
         {},
         std::string(ok) + "7\tz\tx\n",
         "Decimal conversion unsuccesful.\n" + row_error(1, 1, 2, "b")},
        {"too-long text",
         nullptr,
         {},
         "7\t-3\t" + std::string(65536, 't') + "\n",
         "String's size too big.\n" + row_error(0, 2, 2, "c")},
        {"missing last line end",
         nullptr,
         {},
         std::string(ok) + ok + "7\t-3\tx",
         "The table ends without a line break after row 2.\n" + row_error(2, 3, 2, "")},
        {"input ends inside the row",
         nullptr,
         {},
         std::string(ok) + "7\t",
         "Unexpected token.\n" + row_error(1, 1, 2, "b")},
    };
    for (const table_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written again for each case, so that every failure is tested against an existing output.
        dir.write("out.dat", "keep me");
        dir.write("in.txt", "a\tb\tc\n" + c.input);
        program_result r = run({"-d", "t.ddf", "in.txt", "out.dat"});
        EXPECT_EQ(r.out, banner + c.dat + pooler);
        EXPECT_EQ(r.exit_code, failed);
        // Neither the rows before the failure nor a half file: the old
        // output stays, and no temporary file is left beside it.
        EXPECT_EQ(output(), "keep me");
        EXPECT_FALSE(file_exists(dir.file("out.dat.qxasm-tmp")));
    }
    // Without an earlier output there is no file at all afterwards.
    test_support::write_file(dir.file("in.txt"), "a\tb\tc\n1\t2\t3\n4\t5\t6\n7\tz\t9\n");
    std::remove(dir.file("out.dat").c_str());
    program_result r = run({"-d", "t.ddf", "in.txt", "out.dat"});
    EXPECT_EQ(r.out, banner + "Decimal conversion unsuccesful.\n" + row_error(2, 1, 2, "b") + pooler);
    EXPECT_FALSE(output());
}

// These rows parse as numbers and texts, but hold a value the DAT layout or the definition's
// limits cannot take. They must be refused, not cut short.
TEST_F(qxasm_cli, rows_that_cannot_be_written_faithfully)
{
    dir.write("t.ddf", "{\n\tUCHAR n;\n\tUINT v[n];\n\t\tSOFT = 2;\n\tCNTR k;\n\tMTX m;\n\t\tSOFTM = 1;\n"
                       "\t\tSOFTT = 1;\n\tMAT p;\n\t\tSOFTM = 1;\n}\n");
    // Each row has 11 cells for five fields, so the last field index is 4. A count above SOFT is
    // blamed on the counted field v, not on n, which holds the count. CNTR ends at 2097151, which
    // is 2^21 - 1, so 2097152 is the first value refused.
    const table_case cases[] = {
        {"count above SOFT",
         nullptr,
         {},
         "3\t1\t2\t0\t0\t\t0\t\t0\t\t\n",
         "Count 3 of field 'v' is above its soft limit (2).\n" + row_error(0, 1, 4, "v")},
        {"CNTR beyond 21 bits",
         nullptr,
         {},
         "0\t\t\t2097152\t0\t\t0\t\t0\t\t\n",
         "Value 2097152 does not fit CNTR (0 to 2097151).\n" + row_error(0, 2, 4, "k")},
        {"MTX count above its slots",
         nullptr,
         {},
         "0\t\t\t0\t2\ta\t0\t\t0\t\t\n",
         "Mesh count 2 of MTX field 'm' is out of range (0 to 1).\n" + row_error(0, 3, 4, "m")},
        {"negative MAT count",
         nullptr,
         {},
         "0\t\t\t0\t0\t\t0\t\t-1\t\t\n",
         "Pair count -1 of MAT field 'p' is out of range (0 to 1).\n" + row_error(0, 4, 4, "p")},
    };
    for (const table_case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("in.txt", "header\n" + c.input);
        program_result r = run({"-d", "t.ddf", "in.txt", "out.dat"});
        EXPECT_EQ(r.out, banner + c.dat + pooler);
        EXPECT_EQ(r.exit_code, failed);
        EXPECT_FALSE(output());
    }
}

#ifndef _WIN32
// A file-size limit, inherited by the child, stands in for a full disk.
TEST_F(qxasm_cli, a_write_error_fails_the_run)
{
    dir.write("t.ddf", "{ ASCF t; }\n");
    // Each text stays below the length an ASCF cell refuses, and a hundred of them make about 6
    // MB, well past the 1 MiB limit, so the failure can only come from writing.
    std::string text(60000, 'w');
    std::string input = "t\n";
    for (int k = 0; k < 100; ++k)
        input += text + "\n";
    dir.write("in.txt", input);
    program_result r;
    {
        // The limit lives in its own block, so it covers the run and nothing else. The input file
        // is larger than the limit and has to be written before it is set.
        test_support::file_size_limit limit(1 << 20);
        r = run({"-d", "t.ddf", "in.txt", "out.dat"});
    }
    EXPECT_EQ(r.out, banner + "Cannot write output DAT file 'out.dat' (" + std::strerror(EFBIG) + ").\n" + pooler);
    EXPECT_EQ(r.exit_code, failed);
    EXPECT_FALSE(output());
    EXPECT_FALSE(file_exists(dir.file("out.dat.qxasm-tmp")));
}
#endif  // !_WIN32

}  // namespace
