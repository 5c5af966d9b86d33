// qxdiff -a against the built program: a difference table carried onto a
// base table, the whole output compared, or on conflicts every conflict
// named and no output written.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_dir.h"

namespace {

using test_support::program_result;
using test_support::read_file;
using test_support::run_program;
using test_support::scratch_dir;

// Runs the built qxdiff with -a on small tables written to a scratch directory and checks its exit
// status, log text and files. The two case tables work alike: a loop writes changes.txt and
// base.txt for a case, runs the program and looks at what is left behind. Changes that fit give 0
// and an output file, changes that don't fit BASE give 1, and inputs or outputs that can't be used
// give 2. BASE must come through unchanged in both loops.
const std::string head = "key\tcolumn\told\tnew\n";
constexpr int applied = 0;
constexpr int conflicts = 1;
constexpr int trouble = 2;

class qxdiff_apply : public ::testing::Test {
protected:
    program_result run(const std::vector<std::string>& args)
    {
        return run_program(test_support::qxdiff_path(), args, dir.path());
    }
    std::optional<std::string> output() { return read_file(dir.file("out.txt")); }

    scratch_dir dir;
};

// One row of the table: the inputs, extra options and the expected outcome. changes lacks the
// header line because the loop puts head before it, whereas refusal_case gives the whole file so
// that the header itself can be wrong.
struct apply_case {
    const char* what;
    std::string changes;  // after the header line
    std::string base;
    std::vector<std::string> options;
    std::optional<std::string> out;     // nothing: no output file
    std::vector<std::string> messages;  // conflict lines the log must hold
    int status;
};

TEST_F(qxdiff_apply, carrying_changes)
{
    // The -d cases rely on v being INT and f being FLOAT: 05 equals 5 as an INT, so that change
    // applies, while the same change without -d is compared as text and conflicts. With -t 0.001
    // an old value of 1.0004 fits 1.000000, as they differ by 0.0004.
    dir.write("t.ddf", "{\n UINT id;\n ASCF name;\n INT v;\n FLOAT f;\n}\n");
    const std::string base = "id\tname\textra\tv\n1\ta\t9\t5\n2\tb\t9\t6\n";
    // A conflict line gives key, column, old value, new value and what BASE holds. Where record 2
    // is added with name b and v 7, BASE has extra 9 and v 6, so extra is reported with two empty
    // values and '9', and v with '', '7' and '6'. A change whose new value BASE already holds,
    // such as x to a where name is a, is no conflict.
    const apply_case cases[] = {
        {"clean apply keeps untouched rows as they are",
         "2\tv\t6\t7\n",
         "id\tname\textra\tv\n1\ta \t9\t5\n2\tb\t9\t6\n",
         {},
         "id\tname\textra\tv\n1\ta \t9\t5\n2\tb\t9\t7\n",
         {},
         applied},
        {"already applied", "1\tname\tx\ta\n", base, {}, base, {}, applied},
        {"removed record", "1\t(removed)\t\t\n", base, {}, "id\tname\textra\tv\n2\tb\t9\t6\n", {}, applied},
        {"removed record already gone", "7\t(removed)\t\t\n", base, {}, base, {}, applied},
        {"added record appended, columns by name",
         "3\t(added)\t\t\n3\tv\t\t8\n3\tname\t\tc\n",
         base,
         {},
         base + "3\tc\t\t8\n",
         {},
         applied},
        {"added record already there",
         "2\t(added)\t\t\n2\tname\t\tb\n2\textra\t\t9\n2\tv\t\t6\n",
         base,
         {},
         base,
         {},
         applied},
        {"added record there but different",
         "2\t(added)\t\t\n2\tname\t\tb\n2\tv\t\t7\n",
         base,
         {},
         std::nullopt,
         {"  '2'  'extra'  ''  ''  '9'\n", "  '2'  'v'  ''  '7'  '6'\n"},
         conflicts},
        {"conflicts are all listed",
         "1\tv\t4\t8\n2\tname\tx\ty\n",
         base,
         {},
         std::nullopt,
         {"  '1'  'v'  '4'  '8'  '5'\n", "  '2'  'name'  'x'  'y'  'b'\n"},
         conflicts},
        {"a column BASE lacks",
         "1\tgone\t1\t2\n",
         base,
         {},
         std::nullopt,
         {"  '1'  'gone'  '1'  '2'  (no such column)\n"},
         conflicts},
        {"a record BASE lacks",
         "5\tv\t1\t2\n",
         base,
         {},
         std::nullopt,
         {"  '5'  'v'  '1'  '2'  (no such record)\n"},
         conflicts},
        {"an added column BASE lacks",
         "(column)\tnewc\t\tnewc\n",
         base,
         {},
         std::nullopt,
         {"  '(column)'  'newc'  ''  'newc'  (no such column)\n"},
         conflicts},
        {"an added column BASE has", "(column)\textra\t\textra\n", base, {}, base, {}, applied},
        {"old value by type",
         "1\tv\t05\t8\n",
         base,
         {"-d", "t.ddf"},
         "id\tname\textra\tv\n1\ta\t9\t8\n2\tb\t9\t6\n",
         {},
         applied},
        {"old value as text without a definition",
         "1\tv\t05\t8\n",
         base,
         {},
         std::nullopt,
         {"  '1'  'v'  '05'  '8'  '5'\n"},
         conflicts},
        {"FLOAT old value within the tolerance",
         "1\tf\t1.0004\t3.5\n",
         "id\tf\n1\t1.000000\n",
         {"-d", "t.ddf", "-t", "0.001"},
         "id\tf\n1\t3.5\n",
         {},
         applied},
    };
    for (const apply_case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("changes.txt", head + c.changes);
        dir.write("base.txt", c.base);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-a", "changes.txt", "base.txt", "out.txt"});
        program_result r = run(args);
        EXPECT_EQ(r.exit_code, c.status) << r.out;
        // Covers both outcomes in one check: the exact text, or no file at all where out is
        // nullopt.
        EXPECT_EQ(output(), c.out);
        // Each line is searched for by itself, so the order of the conflicts isn't checked.
        for (const std::string& m : c.messages)
            EXPECT_NE(r.out.find(m), std::string::npos) << m << r.out;
        if (c.status == conflicts) {
            EXPECT_NE(r.out.find("output file 'out.txt' not written"), std::string::npos) << r.out;
        }
        EXPECT_EQ(read_file(dir.file("base.txt")), c.base);
        // The directory serves all the cases, so an output left here would fail a later case that
        // expects none.
        std::remove(dir.file("out.txt").c_str());
    }
}

// The change expects 4 where BASE has 5, so it conflicts; a file already at the output path must
// then keep its text.
TEST_F(qxdiff_apply, conflicts_keep_an_existing_output)
{
    dir.write("changes.txt", head + "1\tv\t4\t8\n");
    dir.write("base.txt", "id\tv\n1\t5\n");
    dir.write("out.txt", "keep me");
    program_result r = run({"-a", "changes.txt", "base.txt", "out.txt"});
    EXPECT_EQ(r.exit_code, conflicts);
    EXPECT_EQ(output(), "keep me");
}

#if !defined(_WIN32)
// On Linux /dev/full opens normally but fails writes with ENOSPC. The change itself fits, 5 being
// BASE's value, so the expected trouble comes from the write and not from a conflict.
TEST_F(qxdiff_apply, a_failed_write_names_the_reason)
{
    dir.write("changes.txt", head + "1\tv\t5\t8\n");
    dir.write("base.txt", "id\tv\n1\t5\n");
    program_result r = run({"-a", "changes.txt", "base.txt", "/dev/full"});
    EXPECT_EQ(r.exit_code, trouble);
    EXPECT_NE(r.out.find("Cannot write output file '/dev/full' (No space left on device).\n"), std::string::npos)
        << r.out;
    // Success must not be reported when the output could not be written.
    EXPECT_EQ(r.out.find("Changes applied"), std::string::npos) << r.out;
}
#endif

struct refusal_case {
    const char* what;
    std::string changes;  // whole file
    std::string base;
    std::vector<std::string> args;
    std::string message;
};

TEST_F(qxdiff_apply, refused_inputs)
{
    const std::string base = "id\tv\n1\t5\n";
    const std::vector<std::string> files = {"-a", "changes.txt", "base.txt", "out.txt"};
    // The missing-directory case builds its text with strerror(ENOENT), since the C library
    // chooses that wording.
    const refusal_case cases[] = {
        {"not a difference table", "id\tv\n1\t5\n", base, files,
         "Table 'changes.txt' is not a difference table (its header line is not key, column, old, new).\n"},
        {"a line of three cells", head + "1\tv\t5\n", base, files,
         "Table 'changes.txt', line 2: 3 cells, but the header line has 4.\n"},
        {"a change of a removed record", head + "1\t(removed)\t\t\n1\tv\t5\t6\n", base, files,
         "Table 'changes.txt', line 3: key '1' is removed, but has a change.\n"},
        {"a cell changed twice", head + "1\tv\t5\t6\n1\tv\t6\t7\n", base, files,
         "Table 'changes.txt': key '1', column 'v' stands twice (lines 2 and 3).\n"},
        {"key twice in BASE", head + "1\tv\t5\t6\n", "id\tv\n1\t5\n1\t6\n", files,
         "Table 'base.txt': key '1' is not unique (lines 2 and 3).\n"},
        {"BASE without header", head, "1\t5\n", files,
         "Table 'base.txt' has no header line (its first line is not a line of column names).\n"},
        {"output directory missing",
         head,
         base,
         {"-a", "changes.txt", "base.txt", "none/out.txt"},
         "Cannot create a file in directory 'none' (" + std::string(std::strerror(ENOENT)) +
             ").\n"
             "Cannot open output file 'none/out.txt'.\n"},
        {"output is BASE",
         head,
         base,
         {"-a", "changes.txt", "base.txt", "base.txt"},
         "Please use different file names.\n"},
        {"-o with -a",
         head,
         base,
         {"-a", "-o", "x.txt", "changes.txt", "base.txt", "out.txt"},
         "With -a the output is the third file name, not -o.\n"},
        {"two file names",
         head,
         base,
         {"-a", "changes.txt", "base.txt"},
         "Missing changes, base and/or output filename.\n"},
    };
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("changes.txt", c.changes);
        dir.write("base.txt", c.base);
        program_result r = run(c.args);
        EXPECT_EQ(r.exit_code, trouble);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_FALSE(output());
        // Matters most for the case that names base.txt as its output too.
        EXPECT_EQ(read_file(dir.file("base.txt")), c.base);
    }
}

}  // namespace
