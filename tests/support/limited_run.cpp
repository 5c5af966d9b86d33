// Converter runs under an address-space limit and the counted-field
// definitions that the memory-bound tests give them.
#include "limited_run.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "scratch_dir.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace test_support {

std::string counted_fields(std::initializer_list<std::pair<const char*, int>> groups)
{
    std::string ddf = "{\n\tUINT n;\n";
    // The index runs on across groups, so field names stay unique: {{"ASCF", 2}, {"MTX", 1}} gives
    // f0, f1 and f2, each counted by n.
    int index = 0;
    for (const auto& [type, fields] : groups) {
        for (int i = 0; i < fields; ++i, ++index) {
            ddf.append("\t").append(type).append(" f").append(std::to_string(index)).append("[n];\n\t\tSOFT = 1;\n");
            // Through string_view the characters are compared; two const char* would compare as
            // addresses.
            if (std::string_view(type) == "MTX")
                ddf.append("\t\tSOFTM = 1;\n\t\tSOFTT = 1;\n");
        }
    }
    ddf.append("}\n");
    return ddf;
}

void expect_store_limits(const char* program, const std::string& dir_path, const std::string& input,
                         const std::string& output, std::initializer_list<std::string_view> refusal_lines)
{
    const std::string ddf = dir_path + "/def.ddf";
    for (const memory_case& c : memory_cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(write_file(ddf, counted_fields({{c.type, c.fields}})));
        program_result r = run_limited(program, {"-d", ddf, input, output});
        ASSERT_EQ(r.term_signal, 0) << r.out << r.err;
        EXPECT_TRUE(ends_with_pooler_report(r.out)) << r.out;
        if (c.fits) {
            EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
            EXPECT_TRUE(file_exists(output));
        } else {
            EXPECT_EQ(r.exit_code, 255) << r.out << r.err;
            EXPECT_NE(r.out.find("Out of memory"), std::string::npos) << r.out;
            for (std::string_view line : refusal_lines)
                EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
            EXPECT_FALSE(file_exists(output));
        }
        // Every case writes to the same path, so a file left by one that fits would fail the next
        // one's check that no output exists.
        std::remove(output.c_str());
    }
}

program_result run_limited(const char* program, const std::vector<std::string>& args)
{
    // After -c and the script, sh takes the next argument as $0 and the rest as "$@", so paths
    // with spaces need no quoting of their own. exec replaces the shell under the lowered limit,
    // so the exit status or signal seen is the program's; if ulimit fails, && keeps the program
    // from running without a limit.
    std::vector<std::string> sh_args = {
        "-c", "ulimit -v " + std::to_string(address_space_kib) + " && exec \"$0\" \"$@\"", program};
    sh_args.insert(sh_args.end(), args.begin(), args.end());
    return run_program("/bin/sh", sh_args);
}

bool ends_with_pooler_report(std::string_view out)
{
    if (out.empty() || out.back() != '\n')
        return false;
    // The search starts before the final line feed: for "a\nb\n" it begins at index 2, finds 1 and
    // leaves "b\n". For a lone "\n" the position wraps to npos, the search finds index 0 and the
    // last line is empty, so the result is false.
    std::size_t start = out.find_last_of('\n', out.size() - 2);
    std::string_view last = out.substr(start == std::string_view::npos ? 0 : start + 1);
    return last.starts_with("Total allocated by pooler: ");
}

std::uint64_t address_space_in_use()
{
#ifdef _WIN32
    return 0;
#else
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        // The first number in statm is the total virtual size in pages, hence the multiplication
        // by the page size below.
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
#endif
}

}  // namespace test_support
