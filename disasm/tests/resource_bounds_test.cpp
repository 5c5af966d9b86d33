// Memory bounds of qxdisasm: a definition whose value stores need more
// address space than the process may have must end with a clear message and
// status -1, not with a crash. The real program runs under an address-space
// limit that the shell sets (ulimit -v), so the platform's refusal is certain.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "converter_lines.h"
#include "limited_run.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace {

TEST(resource_bounds, StoresBeyondTheAddressSpaceEndWithAMessage)
{
    if (const char* why = test_support::no_limited_runs())
        GTEST_SKIP() << why;
    test_support::scratch_dir dir;
    // No records: only the stores' set-up asks for memory.
    std::string dat = dir.write("in.dat", std::string(4, '\0'));
    test_support::expect_store_limits(test_support::qxdisasm_path(), dir.path(), dat, dir.file("out.txt"), {});
}

// A DAT file larger than the address space cannot be mapped or read: the
// message says so instead of "Cannot open DAT file", which would send the
// user looking for a wrong name or a locked file.
TEST(resource_bounds, a_dat_file_beyond_the_address_space_is_named_as_too_large)
{
    if (const char* why = test_support::no_limited_runs())
        GTEST_SKIP() << why;
    test_support::scratch_dir dir;
    std::string dat = dir.write("in.dat", "");
    // Twice the limit, sparse: nothing of it is on the disk.
    std::filesystem::resize_file(dat, 2ull * test_support::address_space_kib * 1024);
    std::string out = dir.file("out.txt");
    test_support::program_result r = test_support::run_limited(test_support::qxdisasm_path(),
                                                               {"-d", dir.write("t.ddf", "{ UINT id; }\n"), dat, out});
    EXPECT_EQ(r.out, test_support::banner_of("disasm") + "Not enough memory to read DAT file '" + dat + "'.\n" +
                         test_support::pooler_line);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_FALSE(test_support::file_exists(out));
}

}  // namespace
