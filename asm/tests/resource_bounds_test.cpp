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

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "run_program.h"
#include "scratch_dir.h"

namespace {

using test_support::program_result;

// Address space the child may use, in KiB (1 GiB).
constexpr int address_space_kib = 1024 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool under_asan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool under_asan = true;
#else
constexpr bool under_asan = false;
#endif
#else
constexpr bool under_asan = false;
#endif

// A counter and, for each (type, n), n fields of that type counted by it:
// each gets a store of 1024 elements (a counted ASCF field 64 MiB of text
// buffers, an MTX field 16 MiB, a UNICODE field 1 MiB).
std::string counted_fields(std::initializer_list<std::pair<const char*, int>> groups)
{
    std::string ddf = "{\n\tUINT n;\n";
    int index = 0;
    for (const auto& [type, fields] : groups) {
        for (int i = 0; i < fields; ++i, ++index) {
            ddf.append("\t").append(type).append(" f").append(std::to_string(index)).append("[n];\n\t\tSOFT = 1;\n");
            if (std::string_view(type) == "MTX")
                ddf.append("\t\tSOFTM = 1;\n\t\tSOFTT = 1;\n");
        }
    }
    ddf.append("}\n");
    return ddf;
}

program_result run_limited(const std::vector<std::string>& args)
{
    std::vector<std::string> sh_args = {"-c", "ulimit -v " + std::to_string(address_space_kib) + " && exec \"$0\" \"$@\"",
                                        test_support::qxasm_path()};
    sh_args.insert(sh_args.end(), args.begin(), args.end());
    return test_support::run_program("/bin/sh", sh_args);
}

bool ends_with_pooler_report(std::string_view out)
{
    if (out.empty() || out.back() != '\n')
        return false;
    std::size_t start = out.find_last_of('\n', out.size() - 2);
    std::string_view last = out.substr(start == std::string_view::npos ? 0 : start + 1);
    return last.starts_with("Total allocated by pooler: ");
}

struct memory_case {
    const char* name;
    const char* type;
    int fields;
    bool fits;  // the stores fit in the address space
};

const memory_case memory_cases[] = {
    {"four counted ASCF fields (256 MiB)", "ASCF", 4, true},
    {"thirty-two counted ASCF fields (2 GiB)", "ASCF", 32, false},
    {"a thousand counted ASCF fields (64 GiB)", "ASCF", 1000, false},
    {"a hundred counted MTX fields (1.6 GiB)", "MTX", 100, false},
    {"a thousand counted UNICODE fields (1000 MiB and the rest)", "UNICODE", 1023, false},
};

TEST(ResourceBounds, StoresBeyondTheAddressSpaceEndWithAMessage)
{
#ifdef _WIN32
    GTEST_SKIP() << "the address-space limit is set with a POSIX shell";
#endif
    if (under_asan)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
    test_support::scratch_dir dir;
    // An empty table: only the stores' set-up asks for memory.
    std::string text = dir.write("in.txt", "");
    for (const memory_case& c : memory_cases) {
        SCOPED_TRACE(c.name);
        std::string ddf = dir.write("def.ddf", counted_fields({{c.type, c.fields}}));
        std::string out = dir.file("out.dat");
        program_result r = run_limited({"-d", ddf, text, out});
        ASSERT_EQ(r.term_signal, 0) << r.out << r.err;
        EXPECT_TRUE(ends_with_pooler_report(r.out)) << r.out;
        if (c.fits) {
            EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
            EXPECT_TRUE(test_support::file_exists(out));
        } else {
            EXPECT_EQ(r.exit_code, 255) << r.out << r.err;
            EXPECT_NE(r.out.find("Out of memory"), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("Post-parse init failed"), std::string::npos) << r.out;
            EXPECT_FALSE(test_support::file_exists(out));
        }
        std::remove(out.c_str());
    }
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

TEST(ResourceBounds, UnusedStoresTakeNoResidentMemory)
{
#ifdef _WIN32
    GTEST_SKIP() << "resident sizes are read with getrusage";
#else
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
