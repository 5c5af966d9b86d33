// The conversion run in process, for what the end-to-end tests cannot stage:
// a write error on the output (a file-size limit stands in for a full disk)
// must fail the run, remove the partial file and keep an existing one; and a
// second run in the same process must start from cleared stats.counters.
#include "conversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "disasm_fixture.h"
#include "file_size_limit.h"
#include "scratch_dir.h"

namespace {

using disasm_test::dat_bytes;
using test_support::read_file;
using test_support::scratch_dir;

class conversion_test : public disasm_test::table_fixture {
protected:
    int convert(const std::string& in, const std::string& out, const char* export_path = nullptr)
    {
        ddf::command_line o;
        o.input_path = in.c_str();
        o.output_path = out.c_str();
        o.export_path = export_path;
        return disasm::run_conversion(r, o);
    }
    // Many records of one long text each: about 2 MB of table.
    std::string big_input()
    {
        add(ddf::T_UINT, "id");
        add(ddf::T_ASCF, "text");
        dat_bytes d;
        d.u32(2000);
        for (std::uint32_t i = 0; i < 2000; ++i)
            d.u32(i).ascf(std::string(1000, static_cast<char>('a' + i % 26)));
        return dir.write("in.dat", d.b);
    }

    scratch_dir dir;
};

#if !defined(_WIN32)
TEST_F(conversion_test, a_write_error_fails_the_run_and_leaves_no_partial_output)
{
    std::string in = big_input();
    std::string out = dir.file("out.txt");
    int rc;
    {
        test_support::file_size_limit limit(1 << 20);
        rc = convert(in, out, dir.file("x.ddf").c_str());
    }
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(cap.out, "Cannot write output file '" + out + "' (File too large).\n");
    EXPECT_FALSE(test_support::file_exists(out));
    EXPECT_FALSE(test_support::file_exists(dir.file("x.ddf")));
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "only the input remains";
}

TEST_F(conversion_test, a_write_error_keeps_an_existing_output)
{
    std::string in = big_input();
    std::string out = dir.write("out.txt", "the old table\n");
    {
        test_support::file_size_limit limit(1 << 20);
        EXPECT_EQ(convert(in, out), -1);
    }
    EXPECT_EQ(read_file(out), "the old table\n");
}
#endif

TEST_F(conversion_test, big_tables_are_written_whole)
{
    std::string in = big_input();
    std::string out = dir.file("out.txt");
    ASSERT_EQ(convert(in, out), 0);
    std::string expect = "id\ttext\n";
    for (std::uint32_t i = 0; i < 2000; ++i)
        expect += std::to_string(i) + "\t" + std::string(1000, static_cast<char>('a' + i % 26)) + "\n";
    EXPECT_EQ(read_file(out), expect);
}

TEST_F(conversion_test, a_second_run_starts_from_cleared_counters)
{
    add(ddf::T_UNICODE, "u");
    std::string in = dir.write("in.dat", dat_bytes().u32(2).unicode_units({0x4E00, 9}).unicode("ab").b);
    std::string out = dir.file("out.txt");
    ASSERT_EQ(convert(in, out), 0);
    std::string first = cap.out;
    cap.out.clear();
    ddf::release_all_stores(r);
    ASSERT_EQ(convert(in, out), 0);
    EXPECT_EQ(cap.out, first);
    EXPECT_NE(first.find("Tabs subst. :  1\n"), std::string::npos) << first;
    EXPECT_NE(first.find("0x4E00 (1)\n"), std::string::npos) << first;
}

}  // namespace
