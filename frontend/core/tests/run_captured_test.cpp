// RunCaptured with real child processes: line splitting of both streams, the
// NUL rule, a child that floods standard error first, arguments that must
// arrive whole, missing programs, no standard input, no search path, and no
// descriptor left behind.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "function_.h"
#include "hex_text.h"
#include "native_paths.h"
#include "scratch_dir.h"
#include "stop_request.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#endif

namespace quillory {
namespace {

// The child does what its arguments say, in their order. Bytes to write are passed in hexadecimal
// because an argument cannot carry a NUL.
const std::string kChild = QUILLORY_CAPTURE_CHILD;

struct Captured {
    LineList out;
    LineList err;
};

// Starts with empty lists and drops the ToolExit. Tests about stale lists or about how the child
// ended call RunCaptured themselves.
Captured run(std::vector<std::string> command)
{
    Captured result;
    RunCaptured(command, result.out, result.err);
    return result;
}

using test_support::hex;

// Descriptors (handles on Windows) this process holds right now.
long open_descriptors()
{
#ifdef _WIN32
    DWORD count = 0;
    if (!::GetProcessHandleCount(::GetCurrentProcess(), &count))
        return -1;
    return static_cast<long>(count);
#else
    long count = 0;
    // The open directory holds a descriptor of its own, and "." and ".." are counted as well. The
    // result is too high by the same amount on each call, so only the difference between two calls
    // means something.
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr)
        return -1;
    while (readdir(dir) != nullptr)
        ++count;
    closedir(dir);
    return count;
#endif
}

#ifdef _WIN32
const std::string kExeSuffix = ".exe";
const std::string kOnSearchPath = "cmd";  // in the system directory, never in ours
#else
const std::string kExeSuffix;
// A program the search path does offer: a runner that searched there would start it and print
// "hello".
const std::string kOnSearchPath = "echo";
#endif

struct SplitCase {
    const char* name;
    std::string bytes;
    LineList lines;
};

class run_captured_splitting : public testing::TestWithParam<SplitCase> {};

TEST_P(run_captured_splitting, BothStreamsSplitTheSameWay)
{
    const SplitCase& c = GetParam();
    // Both streams get the same bytes in one run, so a rule applied to only one of them shows up
    // as a difference.
    Captured got = run({kChild, "out=" + hex(c.bytes), "err=" + hex(c.bytes)});
    EXPECT_EQ(got.out, c.lines);
    EXPECT_EQ(got.err, c.lines);
}

// The two NUL cases pass an explicit length because a string built from the bare literal would
// stop at the NUL. With 11 bytes, "ab\ncd\0ef\ngh" gives "ab" and "cd": the unfinished line before
// the NUL counts, and what follows is dropped, line breaks included.
INSTANTIATE_TEST_SUITE_P(Lines, run_captured_splitting,
                         testing::Values(SplitCase{"Nothing", "", {}},
                                         SplitCase{"CrLfIsOneBreak", "a\r\nb", {"a", "b"}},
                                         SplitCase{"LfLfGivesEmptyLine", "a\n\nb\n", {"a", "", "b"}},
                                         SplitCase{"FinalCrLfAddsNoLine", "a\r\nb\r\n", {"a", "b"}},
                                         SplitCase{"LoneCrEndsLine", "a\rb\rc", {"a", "b", "c"}},
                                         SplitCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
                                         SplitCase{"LastLineWithoutBreak", "one\ntwo", {"one", "two"}},
                                         SplitCase{"OnlyBreaks", "\r\n\n", {"", ""}},
                                         SplitCase{"NulEndsText", std::string("ab\ncd\0ef\ngh", 11), {"ab", "cd"}},
                                         SplitCase{"NulFirst", std::string("\0abc", 4), {}},
                                         SplitCase{"HighBytesKept", "\xbb\xac\xab\xff", {"\xbb\xac\xab\xff"}}),
                         [](const testing::TestParamInfo<SplitCase>& param_info) { return param_info.param.name; });

TEST(run_captured, SilentChildGivesEmptyListsAndClearsThem)
{
    Captured got;
    // A child that starts but writes nothing must still empty both lists. A runner that only
    // appended would leave "stale" in them.
    got.out = {"stale"};
    got.err = {"stale"};
    RunCaptured({kChild}, got.out, got.err);
    EXPECT_TRUE(got.out.empty());
    EXPECT_TRUE(got.err.empty());
}

TEST(run_captured, ChildFloodingStandardErrorBeforeOutputCompletes)
{
    // Far beyond any pipe buffer (64 KiB on Linux): a runner that read
    // standard output first would wait for ever.
    constexpr long kFlood = 4000000;  // bytes, in lines of 100
    // The child writes "after" only once its 40,000 error lines have been taken from it, so both
    // streams have to be drained at the same time.
    Captured got = run({kChild, "flood-err=" + std::to_string(kFlood), "out=" + hex("after\n")});
    EXPECT_EQ(got.out, LineList{"after"});
    ASSERT_EQ(got.err.size(), static_cast<std::size_t>(kFlood / 100));
    EXPECT_EQ(got.err.front(), std::string(99, 'e'));
    EXPECT_EQ(got.err.back(), std::string(99, 'e'));
}

TEST(run_captured, StreamsStaySeparate)
{
    // The error line lies between the two output pieces. "o1" ends with its own break, so "o2"
    // starts a new line.
    Captured got = run({kChild, "out=" + hex("o1\n"), "err=" + hex("e1\n"), "out=" + hex("o2")});
    EXPECT_EQ(got.out, (LineList{"o1", "o2"}));
    EXPECT_EQ(got.err, LineList{"e1"});
}

TEST(run_captured, EveryArgumentArrivesWhole)
{
    // These cover an empty argument, both kinds of quotes, backslashes before a quote and at the
    // end, and characters that a shell would expand or run. Windows passes a single command line,
    // where such quotes and backslashes decide where an argument ends.
    const std::vector<std::string> args = {
        "-s", "../temp/my weapons.dat", "say \"hi\" 'there'", "", "a\\b\\\"c\\", "$(touch pwned) ; | & > x", "*.dat"};
    std::vector<std::string> command = {kChild, "args"};
    command.insert(command.end(), args.begin(), args.end());
    Captured got = run(command);
    LineList expected;
    // The brackets make an empty argument visible as "[]" and show blanks at either end.
    for (const std::string& arg : args)
        expected.push_back("[" + arg + "]");
    EXPECT_EQ(got.out, expected);
    EXPECT_TRUE(got.err.empty());
}

TEST(run_captured, ChildHasNoStandardInputToWaitOn)
{
    Captured got = run({kChild, "stdin"});
#ifdef _WIN32
    // No handle at all: the runtime reports either end or error, never data.
    ASSERT_EQ(got.out.size(), 1u);
    EXPECT_NE(got.out[0], "stdin-data");
#else
    EXPECT_EQ(got.out, LineList{"stdin-eof"});
#endif
}

class run_captured_in_directory : public testing::Test {
protected:
    void SetUp() override { saved_ = std::filesystem::current_path(); }
    // The current directory belongs to the whole process, so it is put back for later tests.
    // TearDown runs before the members are destroyed, which means the process has left dir_ by the
    // time that goes.
    void TearDown() override { std::filesystem::current_path(saved_); }

    test_support::scratch_dir dir_;
    std::filesystem::path saved_;
};

TEST_F(run_captured_in_directory, BareNameIsTakenFromCurrentDirectory)
{
    // The copy has the platform's suffix, while the command below names it without one.
    std::filesystem::copy_file(kChild, dir_.file("tool" + kExeSuffix));
    std::filesystem::current_path(dir_.path());
    Captured got = run({"tool", "cwd"});
    ASSERT_EQ(got.out.size(), 1u);
    EXPECT_TRUE(testing_ui::same_directory(got.out[0], dir_.path())) << got.out[0];
}

TEST_F(run_captured_in_directory, BareNameIsNeverSearchedOnThePath)
{
    std::filesystem::current_path(dir_.path());
    Captured got;
    got.out = {"as passed"};
    got.err = {"as passed", "too"};
    // The scratch directory is empty, so the program could be found only through the search path.
    // A program that is not found leaves both lists untouched.
    RunCaptured({kOnSearchPath, "hello"}, got.out, got.err);
    EXPECT_EQ(got.out, LineList{"as passed"});
    EXPECT_EQ(got.err, (LineList{"as passed", "too"}));
}

TEST_F(run_captured_in_directory, ProgramThatCannotStartLeavesListsAsPassed)
{
    // A missing file, a file that is not executable, and a directory.
    dir_.write("not-executable", "#!/bin/sh\necho hi\n");
    std::filesystem::create_directory(dir_.file("folder"));
    for (const std::string& program : {dir_.file("missing"), dir_.file("not-executable"), dir_.file("folder")}) {
        SCOPED_TRACE(program);
        Captured got;
        got.out = {"keep"};
        ToolExit exit = RunCaptured({program, "x"}, got.out, got.err);
        EXPECT_EQ(exit.how, ToolExit::How::NotStarted);
        EXPECT_FALSE(exit.Succeeded());
        EXPECT_EQ(got.out, LineList{"keep"});
        // The failed start is reported through the ToolExit alone; no message is added to the
        // error list.
        EXPECT_TRUE(got.err.empty());
    }
}

TEST(run_captured, EmptyCommandDoesNothing)
{
    Captured got;
    got.out = {"keep"};
    // No command and an empty program name are both turned away before the lists are cleared.
    RunCaptured({}, got.out, got.err);
    RunCaptured({""}, got.out, got.err);
    EXPECT_EQ(got.out, LineList{"keep"});
}

TEST(run_captured, ReportsHowTheChildEnded)
{
    // The workflows judge a step by this: a tool that fails says so only
    // through its status and its messages.
    struct Case {
        const char* name;
        std::vector<std::string> actions;
        ToolExit::How how;
        int status;
    };
    // An exit status keeps only its low eight bits on POSIX systems, so a tool that returns -1 is
    // seen as 255. Only status 0 counts as success.
    const Case cases[] = {
        {"success", {"out=6f6b0a"}, ToolExit::How::Exited, 0},
        {"status 1", {"exit=1"}, ToolExit::How::Exited, 1},
        {"status 255, as a converter's -1", {"out=780a", "exit=255"}, ToolExit::How::Exited, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> command{kChild};
        command.insert(command.end(), c.actions.begin(), c.actions.end());
        LineList out, err;
        ToolExit exit = RunCaptured(command, out, err);
        EXPECT_EQ(exit.how, c.how);
        EXPECT_EQ(exit.status, c.status);
        EXPECT_EQ(exit.Succeeded(), c.status == 0);
    }
}

TEST(run_captured, CancelEndsTheRunningChild)
{
    // The child would sleep for a minute and then say "done"; once it is
    // asleep, Cancel from another thread stops it, and what
    // it wrote before stays.
    test_support::scratch_dir dir;
    const std::string asleep = dir.file("asleep");
    Cancellation cancel;
    // std::thread copies its arguments, hence the wrappers: the canceller must act on this very
    // Cancellation. Both objects outlive the thread because it is joined below.
    std::thread canceller(test_support::cancel_once_created, std::ref(cancel), std::cref(asleep));
    LineList out, err;
    // The first output comes before the file is created, so it has been written by the time the
    // canceller sees the file. The second would come only after the sleep.
    ToolExit exit = RunCaptured({kChild, "out=626567756e0a", "touch=" + asleep, "sleep=60000", "out=646f6e650a"}, out,
                                err, &cancel);
    canceller.join();
    EXPECT_EQ(exit.how, ToolExit::How::Cancelled);
    EXPECT_EQ(out, LineList{"begun"});
    EXPECT_TRUE(cancel.Cancelled());
}

TEST(run_captured, CancelledBeforeTheStartRunsNothing)
{
    Cancellation cancel;
    cancel.Cancel();
    // The request is checked before the lists are cleared, so "keep" survives.
    LineList out{"keep"}, err;
    ToolExit exit = RunCaptured({kChild, "cwd"}, out, err, &cancel);
    EXPECT_EQ(exit.how, ToolExit::How::Cancelled);
    EXPECT_EQ(out, LineList{"keep"});
    // A later cancel of the same run does nothing more.
    cancel.Cancel();
    EXPECT_TRUE(cancel.Cancelled());
}

TEST(run_captured, ReleasesEveryDescriptor)
{
    long before = open_descriptors();
#ifdef _WIN32
    if (before <= 0)
        GTEST_SKIP() << "no handle count on this system (Wine gives none)";
#endif
    ASSERT_GT(before, 0);
    // One run that completes and one that cannot start: each path has its own pipes to close.
    run({kChild, "out=" + hex("x\n"), "err=" + hex("y\n")});
    run({"/nonexistent/program"});
    EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
}  // namespace quillory
