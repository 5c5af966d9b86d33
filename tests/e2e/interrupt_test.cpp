// An interrupted conversion leaves no temporary file: each converter, busy
// with a large input, gets SIGINT, SIGTERM, SIGHUP or SIGXFSZ once its
// temporary file exists, and must end by that signal with the temporary file
// gone and the old output untouched. A signal the caller ignores (nohup)
// stays ignored. qxdisasm reads a large sparse DAT file; qxasm reads its
// table from a FIFO that the test holds open, so it is caught mid-run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "converter_files.h"

namespace {

using namespace file_safety;
using test_support::read_file;
using test_support::scratch_dir;

#ifndef _WIN32

constexpr std::uint32_t sparse_records = 1u << 25;    // UINT records of the large DAT file (128 MiB of zeros)
constexpr auto temp_wait = std::chrono::seconds(30);  // for the temporary file to appear
// Rows fed to qxasm: more than its first read of 1 MiB, so that it has begun
// to write when it waits for the rest.
constexpr int fed_rows = 1000000;

// Starts path with args in cwd, its output streams on /dev/null, without core
// dumps (SIGXFSZ would write one), with ignored (if not 0) set to SIG_IGN.
pid_t start(const char* path, const std::vector<std::string>& args, const std::string& cwd, int ignored)
{
    std::vector<std::string> all = {path};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    // Child: only async-signal-safe calls until exec.
    if (::chdir(cwd.c_str()) != 0)
        ::_exit(127);
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::signal(SIGPIPE, SIG_DFL);  // the test ignores it for its feeder
    if (ignored != 0)
        ::signal(ignored, SIG_IGN);
    ::execv(path, argv.data());
    ::_exit(127);
}

bool has_temp_file(const std::string& dir, const char* prefix)
{
    for (const std::string& name : names_in(dir)) {
        if (name.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

bool wait_for_temp_file(const std::string& dir, const char* prefix)
{
    const auto until = std::chrono::steady_clock::now() + temp_wait;
    while (!has_temp_file(dir, prefix)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A running conversion whose temporary file exists: qxdisasm on a large
// sparse DAT file, qxasm on a FIFO that stays open until finish_input().
class busy_conversion {
public:
    busy_conversion(const converter& c, int ignored) : c_(c)
    {
        dir_.write("t.ddf", id_ddf);
        dir_.write(c.output, "old output");
        const std::string input = dir_.file(c.input);
        const bool from_fifo = std::string(c.name) == "qxasm";
        if (from_fifo) {
            EXPECT_EQ(::mkfifo(input.c_str(), 0600), 0);
        } else {
            dir_.write(c.input, std::string("\0\0\0\x02", 4));  // 1 << 25 records
            std::filesystem::resize_file(input, 4 + 4ull * sparse_records);
        }
        pid_ = start(c.path(), {"-d", "t.ddf", c.input, c.output}, dir_.path(), ignored);
        if (from_fifo) {
            // A reader that dies must not take the test with it.
            ::signal(SIGPIPE, SIG_IGN);
            fifo_ = ::open(input.c_str(), O_WRONLY);  // meets the child's open
            feeder_ = std::thread([fd = fifo_] {
                std::string rows = "id\n";
                for (int k = 0; k < fed_rows; ++k)
                    rows += "1\n";
                for (std::size_t at = 0; at < rows.size();) {
                    ssize_t n = ::write(fd, rows.data() + at, rows.size() - at);
                    if (n <= 0)
                        return;
                    at += static_cast<std::size_t>(n);
                }
            });
        }
        temp_seen_ = wait_for_temp_file(dir_.path(), c.temp_prefix);
        if (!temp_seen_)
            ::kill(pid_, SIGKILL);
    }
    ~busy_conversion() { finish_input(); }

    // Ends qxasm's input once every row is in.
    void finish_input()
    {
        if (feeder_.joinable())
            feeder_.join();
        if (fifo_ >= 0)
            ::close(fifo_);
        fifo_ = -1;
    }
    // The child's wait status.
    int wait()
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        return status;
    }

    const converter& c_;
    scratch_dir dir_;
    pid_t pid_ = -1;
    int fifo_ = -1;
    std::thread feeder_;
    bool temp_seen_ = false;
};

#endif  // !_WIN32

TEST(interrupt, the_temporary_file_goes_with_the_interrupted_process)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX signals; the console's Ctrl-C cannot be sent to a child under test";
#else
    for (const converter& c : converters()) {
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
            SCOPED_TRACE(std::string(c.name) + ", " + strsignal(sig));
            busy_conversion run(c, 0);
            ASSERT_TRUE(run.temp_seen_);
            ASSERT_EQ(::kill(run.pid_, sig), 0);
            int status = run.wait();
            ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
            EXPECT_EQ(WTERMSIG(status), sig);
            EXPECT_FALSE(has_temp_file(run.dir_.path(), c.temp_prefix));
            EXPECT_EQ(read_file(run.dir_.file(c.output)), "old output");
        }
    }
#endif
}

// Started under nohup, the converter lives through SIGHUP and finishes.
TEST(interrupt, an_ignored_signal_stays_ignored)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX signals";
#else
    const converter c = converters()[1];  // qxasm: its input ends when the test says
    busy_conversion run(c, SIGHUP);
    ASSERT_TRUE(run.temp_seen_);
    ASSERT_EQ(::kill(run.pid_, SIGHUP), 0);
    run.finish_input();
    int status = run.wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string expected = {static_cast<char>(fed_rows & 0xFF), static_cast<char>((fed_rows >> 8) & 0xFF),
                            static_cast<char>((fed_rows >> 16) & 0xFF), static_cast<char>(fed_rows >> 24)};
    for (int k = 0; k < fed_rows; ++k)
        expected += std::string("\x01\0\0\0", 4);
    EXPECT_EQ(read_file(run.dir_.file(c.output)), expected + dat_trailer);
    EXPECT_FALSE(has_temp_file(run.dir_.path(), c.temp_prefix));
#endif
}

}  // namespace
