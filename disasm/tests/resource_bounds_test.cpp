// Memory bounds of qxdisasm: a definition whose value stores need more
// address space than the process may have must end with a clear message and
// status -1, not with a crash. The real program runs under an address-space
// limit that the shell sets (ulimit -v), so the platform's refusal is certain.
#include <gtest/gtest.h>

#include <string>

#include "limited_run.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace {

using test_support::under_asan;

TEST(resource_bounds, StoresBeyondTheAddressSpaceEndWithAMessage)
{
#ifdef _WIN32
    GTEST_SKIP() << "the address-space limit is set with a POSIX shell";
#endif
    if (under_asan)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
    test_support::scratch_dir dir;
    // No records: only the stores' set-up asks for memory.
    std::string dat = dir.write("in.dat", std::string(4, '\0'));
    test_support::expect_store_limits(test_support::qxdisasm_path(), dir.path(), dat, dir.file("out.txt"), {});
}

}  // namespace
