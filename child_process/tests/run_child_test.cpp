// RunChild with real child processes: arguments, working directory and
// program folder with letters outside any code page, output bytes unchanged,
// and Cancel's order: a request to stop the child can act on, then a kill
// when it does not end within the grace time.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "hex_text.h"
#include "run_child.h"
#include "scratch_dir.h"
#include "stop_request.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quillory {
namespace {

const std::string kChild = QUILLORY_CAPTURE_CHILD;
// Cyrillic, CJK and spaces: outside every ANSI code page at once.
const std::string kUnicodeName = "Игры ゲーム dir";

using test_support::hex;

std::filesystem::path from_utf8(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string to_utf8(const std::filesystem::path& path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

struct ChildRun {
    ToolExit exit;
    std::string out;
    std::string err;
};

ChildRun run(const std::vector<std::string>& command, const ChildOptions& options = {}, Cancellation* cancel = nullptr)
{
    ChildRun r;
    r.exit = RunChild(command, options, r.out, r.err, cancel);
    return r;
}

TEST(run_child, EveryArgumentArrivesWholeInUtf8)
{
    const std::vector<std::string> args = {
        "-d",
        "C6/weapons.ddf",
        "Игры ゲーム/my weapons.dat",
        "",
        R"(C:\Jeux\Игры ゲーム\)",
        R"(say "hi")",
        R"(a\\"b)",
        "tab\there",
        "*.dat ; | & > x",
    };
    std::vector<std::string> command = {kChild, "args"};
    command.insert(command.end(), args.begin(), args.end());
    ChildRun r = run(command);
    std::string expected;
    for (const std::string& arg : args)
        expected += "[" + arg + "]\n";
    EXPECT_EQ(r.exit.how, ToolExit::How::Exited);
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");
}

TEST(run_child, OutputBytesArriveUnchanged)
{
    // UTF-8 letters, a CR LF, a lone CR and a byte that is no UTF-8 at all.
    const std::string bytes = "Игры ゲーム\r\nnext\rlast \xff";
    ChildRun r = run({kChild, "out=" + hex(bytes), "err=" + hex(bytes)});
    EXPECT_EQ(r.out, bytes);
    EXPECT_EQ(r.err, bytes);
}

TEST(run_child, RunsInADirectoryNamedInAnyLetters)
{
    test_support::scratch_dir dir;
    std::filesystem::path folder = from_utf8(dir.path()) / from_utf8(kUnicodeName);
    std::filesystem::create_directory(folder);
    ChildRun r = run({kChild, "cwd"}, {to_utf8(folder), {}});
    ASSERT_EQ(r.exit.how, ToolExit::How::Exited);
    ASSERT_FALSE(r.out.empty());
    EXPECT_TRUE(std::filesystem::equivalent(from_utf8(r.out.substr(0, r.out.size() - 1)), folder)) << r.out;
}

TEST(run_child, StartsAProgramFromAFolderNamedInAnyLetters)
{
    test_support::scratch_dir dir;
    std::filesystem::path folder = from_utf8(dir.path()) / from_utf8(kUnicodeName);
    std::filesystem::create_directory(folder);
    std::filesystem::path program =
        folder / from_utf8("инструмент " + std::filesystem::path(kChild).filename().string());
    std::filesystem::copy_file(kChild, program);
    ChildRun r = run({to_utf8(program), "out=" + hex("ran\n")});
    EXPECT_EQ(r.exit.how, ToolExit::How::Exited);
    EXPECT_EQ(r.out, "ran\n");
}

TEST(run_child, RelativeProgramIsFoundFromTheCallersDirectoryNotTheChilds)
{
    test_support::scratch_dir dir;
    std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::path child(kChild);
    std::filesystem::current_path(child.parent_path());
    ChildRun r = run({child.filename().string(), "out=" + hex("found\n")}, {dir.path(), {}});
    std::filesystem::current_path(saved);
    EXPECT_EQ(r.exit.how, ToolExit::How::Exited);
    EXPECT_EQ(r.out, "found\n");
}

TEST(run_child, ProgramThatCannotStartLeavesTheBuffersAsPassed)
{
    test_support::scratch_dir dir;
    for (const std::string& program : {dir.file("missing"), dir.path()}) {
        SCOPED_TRACE(program);
        std::string out = "keep";
        std::string err = "keep";
        ToolExit exit = RunChild({program}, {}, out, err);
        EXPECT_EQ(exit.how, ToolExit::How::NotStarted);
        EXPECT_EQ(out, "keep");
        EXPECT_EQ(err, "keep");
    }
    ChildRun missing_directory = run({kChild, "cwd"}, {dir.file("no such directory"), {}});
    EXPECT_EQ(missing_directory.exit.how, ToolExit::How::NotStarted);
}

// The child, with or without a handler for a request to stop, goes to sleep
// for a minute once it has said "begun"; another thread cancels it as soon as
// it is asleep.
struct CancelledRun {
    test_support::scratch_dir dir;
    std::string stopped = dir.file("stopped");  // created by the child's stop handler
    ChildRun result;

    explicit CancelledRun(bool handles_stop)
    {
        const std::string asleep = dir.file("asleep");
        Cancellation cancel;
        std::thread canceller(test_support::cancel_once_created, std::ref(cancel), std::cref(asleep));
        result = run({kChild, "out=" + hex("begun\n"), handles_stop ? "on-stop=" + stopped : "ignore-stop",
                      "touch=" + asleep, "sleep=60000", "out=" + hex("done\n")},
                     {}, &cancel);
        canceller.join();
    }
};

TEST(run_child, CancelAsksTheChildToStopFirst)
{
    CancelledRun r(true);
    EXPECT_EQ(r.result.exit.how, ToolExit::How::Cancelled);
    EXPECT_EQ(r.result.out, "begun\n");
    if (!test_support::stop_requests_delivered()) {
        EXPECT_FALSE(std::filesystem::exists(r.stopped));
        GTEST_SKIP() << "this system delivers no console Ctrl-Break (Wine 8): the child was ended at once";
    }
    EXPECT_TRUE(std::filesystem::exists(r.stopped)) << "the child was ended without a request to stop";
}

TEST(run_child, CancelEndsAChildThatIgnoresTheRequest)
{
    CancelledRun r(false);
    EXPECT_EQ(r.result.exit.how, ToolExit::How::Cancelled);
    EXPECT_EQ(r.result.out, "begun\n");
    EXPECT_FALSE(std::filesystem::exists(r.stopped));
}

#ifdef _WIN32
// The window has no console: its child gets a hidden one of its own, which
// the request to stop must reach all the same.
TEST(run_child, CancelAsksTheChildToStopFirstFromAProcessWithoutConsole)
{
    if (!test_support::stop_requests_delivered())
        GTEST_SKIP() << "this system delivers no console Ctrl-Break (Wine 8): a cancelled child is ended at once";
    ::FreeConsole();
    CancelledRun r(true);
    EXPECT_EQ(r.result.exit.how, ToolExit::How::Cancelled);
    EXPECT_EQ(r.result.out, "begun\n");
    EXPECT_TRUE(std::filesystem::exists(r.stopped)) << "the child was ended without a request to stop";
    // And the request did not end this process: we are still here, with no
    // console left behind.
    DWORD process = 0;
    EXPECT_EQ(::GetConsoleProcessList(&process, 1), 0u);
}
#endif

TEST(run_child, CancelBeforeTheStartRunsNothing)
{
    Cancellation cancel;
    cancel.Cancel();
    std::string out = "keep";
    std::string err;
    ToolExit exit = RunChild({kChild, "out=" + hex("ran\n")}, {}, out, err, &cancel);
    EXPECT_EQ(exit.how, ToolExit::How::Cancelled);
    EXPECT_EQ(out, "keep");
}

}  // namespace
}  // namespace quillory
