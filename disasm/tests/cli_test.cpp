// Golden end-to-end tests of qxdisasm's command line and definition loading:
// each case runs the built program and compares its whole standard output,
// standard error and exit status byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_dir.h"

namespace {

using test_support::program_result;
using test_support::run_program;
using test_support::scratch_dir;

#ifndef _WIN32  // these use POSIX programs; support/tests has the runner's tests for every platform
// The runner itself: both streams are drained together (a child that fills
// one pipe while the other is read must not hang), the exit status and the
// working directory are passed through.
TEST(run_program, captures_both_streams_status_and_directory)
{
    scratch_dir dir;
    program_result r = run_program("/bin/sh",
                                   {"-c", "head -c 300000 /dev/zero | tr '\\0' e >&2; "
                                          "head -c 200000 /dev/zero | tr '\\0' o; pwd; exit 3"},
                                   dir.path());
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.err, std::string(300000, 'e'));
    EXPECT_EQ(r.out, std::string(200000, 'o') + dir.path() + "\n");
}

TEST(run_program, gives_no_stdin_and_reports_unstartable_programs)
{
    program_result r = run_program("/bin/cat", {});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "");
    program_result missing = run_program("/nonexistent/program", {});
    EXPECT_EQ(missing.exit_code, 127);
    EXPECT_NE(missing.err, "");
}

TEST(run_program, applies_environment_changes)
{
    program_result r = run_program("/bin/sh", {"-c", "echo \"$QX_A-${HOME+set}\""}, {}, {"QX_A=1", "HOME"});
    EXPECT_EQ(r.out, "1-\n");
}
#endif  // !_WIN32

}  // namespace
