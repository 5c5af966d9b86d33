// The test runner on every platform, with a child program built beside the
// tests: both streams in full whatever their order and size, each argument
// whole, exit statuses as a POSIX parent sees them, working directory and
// environment changes, no standard input, and programs that cannot start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_dir.h"

namespace {

using test_support::program_result;
using test_support::run_program;

const std::string child = RUN_PROGRAM_CHILD;

TEST(run_program_anywhere, takes_a_flood_on_standard_error_before_any_output)
{
    // Far beyond a pipe buffer (64 KiB on Linux, 4 KiB on Windows): a runner
    // that read standard output first would wait for ever.
    program_result r = run_program(child, {"err=3000000", "out=after\n"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "after\n");
    EXPECT_EQ(r.err.size(), 3000000u);
    EXPECT_EQ(r.err.find_first_not_of('e'), std::string::npos);
}

// Line ends arrive as the program wrote them: on Windows the child's text-mode
// streams turn each LF into CR LF, which the runner turns back.
TEST(run_program_anywhere, gives_text_as_the_program_wrote_it)
{
    const std::string text = "a\nb\r\nc\rd\n\n\r\r\ne";
    program_result r = run_program(child, {"out=" + text});
    EXPECT_EQ(r.out, text);
}

TEST(run_program_anywhere, passes_every_argument_whole)
{
    const std::vector<std::string> args = {
        "plain", "with space", "say \"hi\" 'there'", "",   "a\\b\\\"c\\", "trailing\\\\",
        "\"",    "tab\there",  "*.dat ; | &",        "-d",
    };
    std::vector<std::string> command = {"args"};
    command.insert(command.end(), args.begin(), args.end());
    program_result r = run_program(child, command);
    std::string expected;
    for (const std::string& arg : args)
        expected += "[" + arg + "]\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");
}

struct status_case {
    const char* exit_argument;
    int exit_code;
};

TEST(run_program_anywhere, reports_exit_status_as_a_posix_parent_sees_it)
{
    const status_case cases[] = {{"exit=0", 0}, {"exit=3", 3}, {"exit=255", 255}, {"exit=-1", 255}, {"exit=256", 0}};
    for (const status_case& c : cases) {
        SCOPED_TRACE(c.exit_argument);
        program_result r = run_program(child, {c.exit_argument});
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.term_signal, 0);
    }
}

TEST(run_program_anywhere, runs_in_the_given_directory)
{
    test_support::scratch_dir dir;
    program_result r = run_program(child, {"cwd"}, dir.path());
    EXPECT_TRUE(std::filesystem::equivalent(r.out, dir.path())) << r.out;
}

TEST(run_program_anywhere, applies_environment_changes)
{
    program_result r = run_program(child, {"env=QX_RUNNER_A", "out=|", "env=PATH"}, {}, {"QX_RUNNER_A=1", "PATH"});
    EXPECT_EQ(r.out, "1|(unset)");
}

TEST(run_program_anywhere, gives_no_standard_input)
{
    EXPECT_EQ(run_program(child, {"stdin"}).out, "stdin-eof");
}

TEST(run_program_anywhere, reports_a_program_that_cannot_start)
{
    test_support::scratch_dir dir;
    for (const std::string& program : {dir.file("missing"), dir.path()}) {
        SCOPED_TRACE(program);
        program_result r = run_program(program, {"x"});
        EXPECT_EQ(r.exit_code, 127);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
    }
}

}  // namespace
