// qxdiff's comparison against the built program: each case writes OLD and
// NEW into a scratch directory and checks the whole difference table and the
// exit status; the failures check the message and that no table is written.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <optional>
#include <string>
#include <vector>

#include "converter_lines.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace {

using test_support::program_result;
using test_support::read_file;
using test_support::run_program;
using test_support::scratch_dir;

// A log is expected to open with this text: the summary test matches it as the start of the whole
// output, and the failure and help tests require it at position 0.
const std::string banner = test_support::banner_of("diff");
const std::string& pooler = test_support::pooler_line;
// Expected at the top of every table that is written. Equal inputs still produce a table, which
// then holds this line alone.
const std::string head = "key\tcolumn\told\tnew\n";
// Gives the -d cases one field of each kind they compare: numbers, a text, a float and the two
// hexadecimal types. A table may carry just some of these columns, since several cases use only id
// and one other.
const char* const item_ddf = "{\n UINT id;\n ASCF name;\n INT v;\n FLOAT f;\n HEX h;\n CHEX c;\n}\n";
// The exit statuses expected of the program: 0 and 1 are both completed comparisons, and 2 means
// that none was completed. The help run is checked against 0 as well.
constexpr int equal = 0;
constexpr int differ = 1;
constexpr int trouble = 2;

class qxdiff_compare : public ::testing::Test {
protected:
    // Runs qxdiff with the scratch directory, so the tests can pass bare names such as old.txt and
    // expect the same bare names back in the messages.
    program_result run(const std::vector<std::string>& args)
    {
        return run_program(test_support::qxdiff_path(), args, dir.path());
    }
    // Has no value when d.txt does not exist, which is how the failure cases check that no table
    // was written. An empty d.txt would count as written.
    std::optional<std::string> output() { return read_file(dir.file("d.txt")); }

    // GoogleTest builds a new fixture for each test, so tests share no files. The cases looped
    // over inside one test do share this directory, and a file left by one case is still there for
    // the next.
    scratch_dir dir;
};

struct compare_case {
    const char* what;
    std::string old_table;
    std::string new_table;
    // Placed before the output and input names, which the loop adds itself.
    std::vector<std::string> options;
    std::string differences;  // the table after its header line
    // Checked separately from the table, so a case with an empty difference list must also say
    // equal here.
    int status;
};

TEST_F(qxdiff_compare, difference_tables)
{
    dir.write("t.ddf", item_ddf);
    const std::string base = "id\tname\tv\n1\ta\t5\n2\tb\t6\n";
    // By bits, 0.1 and 0.100000001 round to the same float, while 0.1000001 does not, and the two
    // zeros differ by their sign bit. With -t 0.0005, 2.0 and 2.0004 are 0.0004 apart and equal,
    // 2.001 is 0.001 away and differs, and -0.0 equals 0. The INT cells 2 and 3 differ even under
    // a tolerance of 5. Reported cells keep the spelling of their table, so 05 is shown as 05. An
    // added record lists no row for its empty name, but does list v, because 0 is not empty.
    const compare_case cases[] = {
        {"equal", base, base, {}, "", equal},
        {"one changed cell", base, "id\tname\tv\n1\ta\t5\n2\tB\t6\n", {}, "2\tname\tb\tB\n", differ},
        {"changes in NEW's record order",
         base,
         "id\tname\tv\n2\tb\t7\n1\tx\t5\n",
         {},
         "2\tv\t6\t7\n1\tname\ta\tx\n",
         differ},
        {"added record with its non-empty cells",
         base,
         "id\tname\tv\n1\ta\t5\n2\tb\t6\n3\t\t0\n",
         {},
         "3\t(added)\t\t\n3\tv\t\t0\n",
         differ},
        {"removed record", base, "id\tname\tv\n2\tb\t6\n", {}, "1\t(removed)\t\t\n", differ},
        {"moved columns compare by name", base, "v\tid\tname\n5\t1\ta\n6\t2\tb\n", {"-k", "id"}, "", equal},
        {"added and dropped columns",
         base,
         "id\tv\tw\n1\t5\t0\n2\t6\t0\n",
         {},
         "(column)\tname\tname\t\n(column)\tw\t\tw\n",
         differ},
        {"key column by name",
         "n\tid\na\t1\nb\t2\n",
         "n\tid\nb\t1\na\t2\n",
         {"-k", "id"},
         "1\tn\ta\tb\n2\tn\tb\ta\n",
         differ},
        {"empty lines are no records", base, "id\tname\tv\n\n1\ta\t5\n\n2\tb\t6\n", {}, "", equal},
        {"CR LF line ends read as LF", base, "id\tname\tv\r\n1\ta\t5\r\n2\tb\t6", {}, "", equal},
        {"value-equal numbers differ as text",
         "id\tv\th\tf\n1\t5\t7e78\t1.5\n",
         "id\tv\th\tf\n1\t05\t7E78\t1.500000\n",
         {},
         "1\tv\t5\t05\n1\th\t7e78\t7E78\n1\tf\t1.5\t1.500000\n",
         differ},
        {"value-equal numbers are equal by type",
         "id\tv\th\tf\tc\n1\t5\t7e78\t1.5\tff\n",
         "id\tv\th\tf\tc\n1\t+5\t7E78\t1.500000\tFF\n",
         {"-d", "t.ddf"},
         "",
         equal},
        {"texts compare as texts by type too",
         "id\tname\n1\t5\n",
         "id\tname\n1\t05\n",
         {"-d", "t.ddf"},
         "1\tname\t5\t05\n",
         differ},
        {"an empty cell is not 0", "id\tv\n1\t\n", "id\tv\n1\t0\n", {"-d", "t.ddf"}, "1\tv\t\t0\n", differ},
        {"FLOAT by bits: same float", "id\tf\n1\t0.1\n", "id\tf\n1\t0.100000001\n", {"-d", "t.ddf"}, "", equal},
        {"FLOAT by bits: next float",
         "id\tf\n1\t0.1\n",
         "id\tf\n1\t0.1000001\n",
         {"-d", "t.ddf"},
         "1\tf\t0.1\t0.1000001\n",
         differ},
        {"FLOAT by bits: signed zero",
         "id\tf\n1\t0.000000\n",
         "id\tf\n1\t-0.000000\n",
         {"-d", "t.ddf"},
         "1\tf\t0.000000\t-0.000000\n",
         differ},
        {"FLOAT within the tolerance",
         "id\tf\n1\t2.0\n2\t-0.0\n",
         "id\tf\n1\t2.0004\n2\t0\n",
         {"-d", "t.ddf", "-t", "0.0005"},
         "",
         equal},
        {"FLOAT beyond the tolerance",
         "id\tf\n1\t2.0\n",
         "id\tf\n1\t2.001\n",
         {"-d", "t.ddf", "-t", "0.0005"},
         "1\tf\t2.0\t2.001\n",
         differ},
        {"tolerance leaves other types alone",
         "id\tv\n1\t2\n",
         "id\tv\n1\t3\n",
         {"-d", "t.ddf", "-t", "5"},
         "1\tv\t2\t3\n",
         differ},
    };
    for (const compare_case& c : cases) {
        // Puts the case's name into any failure message below, which would otherwise show only the
        // line of the shared check.
        SCOPED_TRACE(c.what);
        dir.write("old.txt", c.old_table);
        dir.write("new.txt", c.new_table);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-o", "d.txt", "old.txt", "new.txt"});
        program_result r = run(args);
        EXPECT_EQ(r.exit_code, c.status) << r.out;
        // Compares the whole file, so a missing table, a surplus row or a wrong order fails. The
        // table of the previous case is still in d.txt before the run and has to be replaced, not
        // added to.
        EXPECT_EQ(output(), head + c.differences);
    }
}

TEST_F(qxdiff_compare, columns_of_compound_fields_take_their_parts_types)
{
    // SOFTM and SOFTT of 1 give the MTX and MAT fields one element each, and f[2] gives two, which
    // yields the column names used in both tables below.
    dir.write("m.ddf", "{\n UINT id;\n MTX mx; SOFTM = 1; SOFTT = 1;\n MAT mt; SOFTM = 1;\n FLOAT f[2];\n}\n");
    dir.write("old.txt", "id\tmx_cntm\tmx_m[0]\tmx_cntt\tmx_t[0]\tmt_cnt\tmt_m[0]_id\tmt_m[0]_cnt\tf[0]\tf[1]\n"
                         "1\t1\t07\t1\tb\t1\t7\t3\t1.5\t2\n");
    // Respells the values of old.txt: 1 becomes 01 or +1, 7 becomes 07, and 1.5 becomes 1.500000.
    // The count, id and float columns must therefore be equal by type, and only a column compared
    // as text can show a difference.
    dir.write("new.txt", "id\tmx_cntm\tmx_m[0]\tmx_cntt\tmx_t[0]\tmt_cnt\tmt_m[0]_id\tmt_m[0]_cnt\tf[0]\tf[1]\n"
                         "1\t01\t7\t+1\tb\t01\t07\t03\t1.500000\t2.000000\n");
    program_result r = run({"-d", "m.ddf", "-o", "d.txt", "old.txt", "new.txt"});
    EXPECT_EQ(r.exit_code, differ) << r.out;
    EXPECT_EQ(output(), head + "1\tmx_m[0]\t07\t7\n");  // a mesh name is a text
}

TEST_F(qxdiff_compare, summary_on_the_log)
{
    dir.write("old.txt", "id\tname\tv\tgone\n1\ta\t5\tx\n2\tb\t6\tx\n3\tc\t7\tx\n");
    // Record 1 changes in name and v, record 2 in name only, record 3 is gone and record 4 is new.
    // That makes 2 changed records but 3 changed cells: name 2 and v 1. The missing column counts
    // once as dropped and adds no changed cells.
    dir.write("new.txt", "id\tname\tv\n1\tA\t6\n2\tB\t6\n4\td\t8\n");
    program_result r = run({"-o", "d.txt", "old.txt", "new.txt"});
    EXPECT_EQ(r.out, banner +
                         "\nRecords changed  :  2\nRecords added    :  1\nRecords removed  :  1\n"
                         "Columns added    :  0\nColumns dropped  :  1\nChanged cells per column:\n"
                         "  name :  2\n  v :  1\n\nThe tables differ.\n" +
                         pooler);
    // With -o the table goes to its file and the log takes standard output, so nothing is left for
    // standard error.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, differ);
}

TEST_F(qxdiff_compare, table_on_standard_output_and_messages_on_standard_error)
{
    dir.write("old.txt", "id\tv\n1\t5\n");
    dir.write("new.txt", "id\tv\n1\t6\n");
    program_result r = run({"old.txt", "new.txt"});
    // Without -o the table must be all of standard output, with no banner before it or summary
    // after it, so that it can be piped into another program.
    EXPECT_EQ(r.out, head + "1\tv\t5\t6\n");
    EXPECT_NE(r.err.find("The tables differ."), std::string::npos) << r.err;
    EXPECT_EQ(r.exit_code, differ);
}

struct failure_case {
    const char* what;
    std::string old_table;
    std::string new_table;
    // The complete command line, unlike the options of compare_case, because some cases leave out
    // -o or name other files.
    std::vector<std::string> args;
    std::string message;
};

TEST_F(qxdiff_compare, refused_tables_and_command_lines)
{
    dir.write("t.ddf", item_ddf);
    const std::string good = "id\tv\n1\t5\n";
    const std::vector<std::string> files = {"-o", "d.txt", "old.txt", "new.txt"};
    // Takes the options by value, so each call extends its own copy and the shared file list stays
    // as it is.
    auto with = [&](std::vector<std::string> front) {
        front.insert(front.end(), files.begin(), files.end());
        return front;
    };
    const failure_case cases[] = {
        {"key twice in OLD", "id\tv\n1\t5\n1\t6\n", good, files,
         "Table 'old.txt': key '1' is not unique (lines 2 and 3).\n"},
        {"key twice in NEW", good, "id\tv\n1\t5\n\n1\t6\n", files,
         "Table 'new.txt': key '1' is not unique (lines 2 and 4).\n"},
        {"no key column in OLD", good, good, with({"-k", "nope"}), "Table 'old.txt' has no key column 'nope'.\n"},
        {"no key column in NEW", good, "key\tv\n1\t5\n", files, "Table 'new.txt' has no key column 'id'.\n"},
        {"no header line", "1\t5\n", good, files,
         "Table 'old.txt' has no header line (its first line is not a line of column names).\n"},
        {"empty table", good, "", files,
         "Table 'new.txt' has no header line (its first line is not a line of column names).\n"},
        {"a column twice", "id\tv\tv\n1\t5\t5\n", good, files,
         "Table 'old.txt': column 'v' stands twice in the header line.\n"},
        {"a row with a cell too many", good, "id\tv\n1\t5\tx\n", files,
         "Table 'new.txt', line 2: 3 cells, but the header line has 2.\n"},
        {"a row with a cell too few", "id\tv\n1\n", good, files,
         "Table 'old.txt', line 2: 1 cells, but the header line has 2.\n"},
        {"missing file",
         good,
         good,
         {"-o", "d.txt", "none.txt", "new.txt"},
         "Cannot read table 'none.txt' (No such file or directory).\n"},
        {"tolerance without definition", good, good, with({"-t", "1"}), "A tolerance needs the ddf file (-d).\n"},
        {"tolerance not a number", good, good, with({"-d", "t.ddf", "-t", "x"}), "Invalid tolerance 'x'.\n"},
        {"negative tolerance", good, good, with({"-d", "t.ddf", "-t", "-1"}), "Invalid tolerance '-1'.\n"},
        {"output is an input",
         good,
         good,
         {"-o", "old.txt", "old.txt", "new.txt"},
         "Please use different file names.\n\n"},
        {"one file name", good, good, {"old.txt"}, "Missing old and/or new filename.\n\n"},
        {"three file names", good, good, {"old.txt", "new.txt", "x.txt"}, "Too many file names.\n\n"},
        {"definition missing", good, good, with({"-d", "none.ddf"}), "Cannot open definition file 'none.ddf'.\n"},
        {"output directory missing",
         good,
         "id\tv\n1\t6\n",
         {"-o", "none/d.txt", "old.txt", "new.txt"},
         "Cannot create a file in directory 'none' (" + std::string(std::strerror(ENOENT)) +
             ").\n"
             "Cannot open output file 'none/d.txt'.\n"},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("old.txt", c.old_table);
        dir.write("new.txt", c.new_table);
        program_result r = run(c.args);
        EXPECT_EQ(r.exit_code, trouble);
        // Failures are reported on standard output even by the command lines without -o.
        EXPECT_EQ(r.out.find(banner), 0u) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        // No case may create d.txt. Since the directory is shared, a table written by one case
        // would make the later ones fail here too.
        EXPECT_FALSE(output());
        // Matters most where -o names old.txt itself: the refusal has to come before the output is
        // opened for writing.
        EXPECT_EQ(read_file(dir.file("old.txt")), c.old_table);
    }
}

TEST_F(qxdiff_compare, a_failed_comparison_keeps_the_old_output)
{
    dir.write("d.txt", "keep me");
    dir.write("old.txt", "id\tv\n1\t5\n");
    // Key 2 stands twice, so the comparison is refused although both files can be read.
    dir.write("new.txt", "id\tv\n2\t5\n2\t6\n");
    program_result r = run({"-o", "d.txt", "old.txt", "new.txt"});
    EXPECT_EQ(r.exit_code, trouble);
    // The earlier file must survive whole, neither emptied nor removed by the failed run.
    EXPECT_EQ(output(), "keep me");
}

#if !defined(_WIN32)
// A device is written into directly, so /dev/full fails the write itself.
TEST_F(qxdiff_compare, a_failed_write_names_the_reason)
{
    dir.write("old.txt", "id\tv\n1\t5\n");
    dir.write("new.txt", "id\tv\n1\t6\n");
    program_result r = run({"-o", "/dev/full", "old.txt", "new.txt"});
    EXPECT_EQ(r.exit_code, trouble);
    EXPECT_NE(r.out.find("Cannot write output file '/dev/full' (No space left on device).\n"), std::string::npos)
        << r.out;
    // The verdict must not be logged when the table it speaks of could not be written.
    EXPECT_EQ(r.out.find("The tables differ."), std::string::npos) << r.out;
}
#endif

TEST_F(qxdiff_compare, help)
{
    program_result r = run({"-h"});
    EXPECT_EQ(r.exit_code, equal);
    // The usage text has to follow the banner directly, with nothing in between.
    EXPECT_EQ(r.out.find(banner + "qxdiff [-d ddf_file]"), 0u) << r.out;
}

}  // namespace
