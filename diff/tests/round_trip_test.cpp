// A user's edits carried to a new client version through the real programs:
// the original DAT file converted, edited, compared, the differences applied
// to the new client's table (which has an extra column), and the result
// assembled into the expected DAT file byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "converter_lines.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace {

using test_support::program_result;
using test_support::read_file;
using test_support::run_program;
using test_support::scratch_dir;

const char* const old_client_ddf = "{\n UINT id;\n ASCF name;\n INT v;\n FLOAT f;\n}\n";
const char* const new_client_ddf = "{\n UINT id;\n ASCF name;\n INT v;\n UINT extra;\n FLOAT f;\n}\n";
const std::string& trailer = test_support::dat_trailer;

std::string le32(std::uint32_t v)
{
    std::string s;
    for (int k = 0; k < 4; ++k)
        s.push_back(static_cast<char>(v >> (8 * k)));
    return s;
}

// One record of the new client's layout; name is one 8-bit character, stored
// with its terminating zero after a one-byte length.
std::string record(std::uint32_t id, char name, std::int32_t v, std::uint32_t extra, float f)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return le32(id) + std::string{'\x02', name, '\0'} + le32(static_cast<std::uint32_t>(v)) + le32(extra) + le32(bits);
}

class qxdiff_round_trip : public ::testing::Test {
protected:
    int run(const char* (*program)(), const std::vector<std::string>& args)
    {
        program_result r = run_program(program(), args, dir.path());
        last_log = r.out + r.err;
        return r.exit_code;
    }

    scratch_dir dir;
    std::string last_log;
};

TEST_F(qxdiff_round_trip, edits_carried_to_a_new_client_assemble_to_the_expected_dat)
{
    using test_support::qxasm_path;
    using test_support::qxdiff_path;
    using test_support::qxdisasm_path;
    dir.write("old.ddf", old_client_ddf);
    dir.write("new.ddf", new_client_ddf);
    // The two clients' DAT files.
    dir.write("old-client.txt", "id\tname\tv\tf\n1\ta\t10\t1.5\n2\tb\t20\t2\n3\tc\t30\t0.5\n");
    dir.write("new-client.txt",
              "id\tname\tv\textra\tf\n1\ta\t10\t7\t1.5\n2\tb\t20\t7\t2\n3\tc\t30\t7\t0.5\n4\td\t40\t7\t2\n");
    ASSERT_EQ(run(qxasm_path, {"-d", "old.ddf", "old-client.txt", "old.dat"}), 0) << last_log;
    ASSERT_EQ(run(qxasm_path, {"-d", "new.ddf", "new-client.txt", "new.dat"}), 0) << last_log;

    // The user's edit of the old client's table.
    ASSERT_EQ(run(qxdisasm_path, {"-d", "old.ddf", "-e", "old-export.ddf", "old.dat", "original.txt"}), 0) << last_log;
    ASSERT_EQ(read_file(dir.file("original.txt")),
              "id\tname\tv\tf\n1\ta\t10\t1.500000\n2\tb\t20\t2.000000\n3\tc\t30\t0.500000\n");
    dir.write("edited.txt", "id\tname\tv\tf\n2\tB\t20\t2.000000\n3\tc\t31\t0.500000\n9\tz\t90\t0.5\n");
    ASSERT_EQ(run(qxdiff_path, {"-d", "old-export.ddf", "-o", "changes.txt", "original.txt", "edited.txt"}), 1)
        << last_log;
    EXPECT_EQ(read_file(dir.file("changes.txt")), "key\tcolumn\told\tnew\n2\tname\tb\tB\n3\tv\t30\t31\n"
                                                  "9\t(added)\t\t\n9\tname\t\tz\n9\tv\t\t90\n9\tf\t\t0.5\n"
                                                  "1\t(removed)\t\t\n");

    // Carried onto the new client's table and assembled.
    ASSERT_EQ(run(qxdisasm_path, {"-d", "new.ddf", "-e", "new-export.ddf", "new.dat", "base.txt"}), 0) << last_log;
    ASSERT_EQ(run(qxdiff_path, {"-a", "-d", "new-export.ddf", "changes.txt", "base.txt", "result.txt"}), 0) << last_log;
    EXPECT_EQ(read_file(dir.file("result.txt")), "id\tname\tv\textra\tf\n2\tB\t20\t7\t2.000000\n"
                                                 "3\tc\t31\t7\t0.500000\n4\td\t40\t7\t2.000000\n9\tz\t90\t\t0.5\n");
    ASSERT_EQ(run(qxasm_path, {"-d", "new-export.ddf", "result.txt", "result.dat"}), 0) << last_log;
    EXPECT_EQ(read_file(dir.file("result.dat")), le32(4) + record(2, 'B', 20, 7, 2.0f) + record(3, 'c', 31, 7, 0.5f) +
                                                     record(4, 'd', 40, 7, 2.0f) + record(9, 'z', 90, 0, 0.5f) +
                                                     trailer);

    // Applying the same changes again finds them all done.
    ASSERT_EQ(run(qxdiff_path, {"-a", "-d", "new-export.ddf", "changes.txt", "result.txt", "again.txt"}), 0)
        << last_log;
    EXPECT_EQ(read_file(dir.file("again.txt")), read_file(dir.file("result.txt")));
}

}  // namespace
