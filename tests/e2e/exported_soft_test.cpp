// A definition that gives a field more columns than elements (SOFT above a
// fixed count) must export that SOFT, or qxasm cannot read the table back.
#include <gtest/gtest.h>

#include <string>

#include "run_program.h"
#include "scratch_dir.h"

namespace {

using namespace test_support;

TEST(exported_soft, fixed_count_with_wider_soft_reads_back)
{
    scratch_dir dir;
    std::string ddf = dir.write("wide.ddf", "{ UINT id; UINT pair[2]; SOFT = 4; UCHAR one; SOFT = 2; }");
    // One record: count word 1, id 7, pair 1 and 2, one = 9; then the trailer.
    std::string dat =
        dir.write("in.dat", std::string("\1\0\0\0\7\0\0\0\1\0\0\0\2\0\0\0\x09", 17) + std::string("\x0C"
                                                                                                  "SafePackage\0",
                                                                                                  13));
    program_result dis = run_program(qxdisasm_path(), {"-d", ddf, "-e", dir.file("out.ddf"), dat, dir.file("t.txt")});
    ASSERT_EQ(dis.exit_code, 0) << dis.out;
    EXPECT_EQ(*read_file(dir.file("t.txt")), "id\tpair[0]\tpair[1]\tpair[2]\tpair[3]\tone[0]\tone[1]\n"
                                             "7\t1\t2\t\t\t9\t\n");
    std::string exported = *read_file(dir.file("out.ddf"));
    std::erase(exported, '\r');  // text-mode line ends where the platform has CR LF
    EXPECT_NE(exported.find("\tUINT pair[2];\n\t\tSOFT = 4;\n"), std::string::npos) << exported;

    program_result as = run_program(qxasm_path(), {"-d", dir.file("out.ddf"), dir.file("t.txt"), dir.file("back.dat")});
    ASSERT_EQ(as.exit_code, 0) << as.out;
    EXPECT_EQ(*read_file(dir.file("back.dat")), *read_file(dat));
}

}  // namespace
