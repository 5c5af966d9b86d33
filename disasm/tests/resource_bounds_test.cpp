// Memory bounds of qxdisasm: a definition whose value stores need more
// address space than the process may have must end with a clear message and
// status -1, not with a crash. The real program runs under an address-space
// limit that the shell sets (ulimit -v), so the platform's refusal is certain.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "limited_run.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace {

using test_support::counted_fields;
using test_support::ends_with_pooler_report;
using test_support::memory_case;
using test_support::memory_cases;
using test_support::program_result;
using test_support::run_limited;
using test_support::under_asan;

TEST(ResourceBounds, StoresBeyondTheAddressSpaceEndWithAMessage)
{
#ifdef _WIN32
    GTEST_SKIP() << "the address-space limit is set with a POSIX shell";
#endif
    if (under_asan)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
    test_support::scratch_dir dir;
    // No records: only the stores' set-up asks for memory.
    std::string dat = dir.write("in.dat", std::string(4, '\0'));
    for (const memory_case& c : memory_cases) {
        SCOPED_TRACE(c.name);
        std::string ddf = dir.write("def.ddf", counted_fields({{c.type, c.fields}}));
        std::string out = dir.file("out.txt");
        program_result r = run_limited(test_support::qxdisasm_path(), {"-d", ddf, dat, out});
        ASSERT_EQ(r.term_signal, 0) << r.out << r.err;
        EXPECT_TRUE(ends_with_pooler_report(r.out)) << r.out;
        if (c.fits) {
            EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
            EXPECT_TRUE(test_support::file_exists(out));
        } else {
            EXPECT_EQ(r.exit_code, 255) << r.out << r.err;
            EXPECT_NE(r.out.find("Out of memory"), std::string::npos) << r.out;
            EXPECT_FALSE(test_support::file_exists(out));
        }
        std::remove(out.c_str());
    }
}

}  // namespace
