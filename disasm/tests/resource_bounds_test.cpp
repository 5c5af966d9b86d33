// Memory bounds of qxdisasm: a definition whose value stores need more
// address space than the process may have must end with a clear message and
// status -1, not with a crash. The real program runs under an address-space
// limit that the shell sets (ulimit -v), so the platform's refusal is certain.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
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

// A counter and `fields` fields of `type` counted by it: each gets a store of
// 1024 elements (a counted ASCF field 64 MiB of text buffers, an MTX field
// 16 MiB, a UNICODE field 1 MiB).
std::string counted_fields(const char* type, int fields)
{
    std::string ddf = "{\n\tUINT n;\n";
    for (int i = 0; i < fields; ++i) {
        ddf.append("\t").append(type).append(" f").append(std::to_string(i)).append("[n];\n\t\tSOFT = 1;\n");
        if (std::string_view(type) == "MTX")
            ddf.append("\t\tSOFTM = 1;\n\t\tSOFTT = 1;\n");
    }
    ddf.append("}\n");
    return ddf;
}

program_result run_limited(const std::vector<std::string>& args)
{
    std::vector<std::string> sh_args = {"-c", "ulimit -v " + std::to_string(address_space_kib) + " && exec \"$0\" \"$@\"",
                                        test_support::qxdisasm_path()};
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
    // No records: only the stores' set-up asks for memory.
    std::string dat = dir.write("in.dat", std::string(4, '\0'));
    for (const memory_case& c : memory_cases) {
        SCOPED_TRACE(c.name);
        std::string ddf = dir.write("def.ddf", counted_fields(c.type, c.fields));
        std::string out = dir.file("out.txt");
        program_result r = run_limited({"-d", ddf, dat, out});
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
