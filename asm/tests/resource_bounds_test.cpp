// Memory bounds of qxasm: a definition whose value stores need more
// address space than the process may have must end with a clear message and
// status -1, not with a crash; the real program runs under an address-space
// limit that the shell sets (ulimit -v). And stores that a table leaves
// unused must not take resident memory, or the system's OOM killer ends the run.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "limited_run.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace {

using test_support::counted_fields;
using test_support::program_result;

TEST(resource_bounds, StoresBeyondTheAddressSpaceEndWithAMessage)
{
    if (const char* why = test_support::no_limited_runs())
        GTEST_SKIP() << why;
    test_support::scratch_dir dir;
    // An empty table: only the stores' set-up asks for memory.
    std::string text = dir.write("in.txt", "");
    test_support::expect_store_limits(test_support::qxasm_path(), dir.path(), text, dir.file("out.dat"),
                                      {"Post-parse init failed"});
}

#ifndef _WIN32
// The largest resident size of qxasm run with args, in KiB; -1 when the run
// failed for want of memory, -2 when it failed otherwise. Measured in a child
// of this test, which runs the program and reads its own children's usage,
// so the programs that earlier tests ran do not count.
long max_resident_kib(const std::vector<std::string>& args)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -2;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        program_result r = test_support::run_program(test_support::qxasm_path(), args);
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        long kib = r.exit_code == 0 ? usage.ru_maxrss : r.out.find("Out of memory") != std::string::npos ? -1 : -2;
        ssize_t ignored = write(fds[1], &kib, sizeof kib);
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    long kib = -2;
    if (pid < 0 || read(fds[0], &kib, sizeof kib) != static_cast<ssize_t>(sizeof kib))
        kib = -2;
    close(fds[0]);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return kib;
}
#endif

TEST(resource_bounds, UnusedStoresTakeNoResidentMemory)
{
#ifdef _WIN32
    GTEST_SKIP() << "resident sizes are read with getrusage";
#else
    if (test_support::under_thread_sanitizer)
        GTEST_SKIP() << "the sanitizer's shadow memory is resident too";
    // 100 counted ASCF fields reserve 6.4 GiB of text buffers and 100
    // counted UNICODE fields 100 MiB; an empty table uses none of them.
    // Touching one byte of each 64 KiB buffer alone would make 400 MiB
    // resident, and all of every UNICODE buffer another 100 MiB.
    test_support::scratch_dir dir;
    std::string ddf = counted_fields({{"ASCF", 100}, {"UNICODE", 100}});
    std::string path = dir.write("def.ddf", ddf);
    std::string text = dir.write("in.txt", "");
    long kib = max_resident_kib({"-d", path, text, dir.file("out.dat")});
    if (kib == -1)
        GTEST_SKIP() << "the platform does not let the stores reserve their address space";
    ASSERT_GT(kib, 0) << ddf;
    EXPECT_LT(kib, 160 * 1024);
#endif
}

}  // namespace
