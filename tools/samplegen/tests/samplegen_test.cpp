// The sample DAT files: the same bytes on every run, converted by qxdisasm
// with samples/weapons.ddf or samples/skills.ddf without a message, and back
// by qxasm with the exported definition to the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_dir.h"

namespace {

using test_support::program_result;
using test_support::read_file;
using test_support::run_program;

// One length byte holding 12, the 11 characters of the text and a NUL.
constexpr std::size_t trailer_size = 13;  // the ASCF trailer after the last record

const std::string sample_ddf = std::string(QUILLORY_SOURCE_DIR) + "/samples/weapons.ddf";
const std::string skills_ddf = std::string(QUILLORY_SOURCE_DIR) + "/samples/skills.ddf";

TEST(samplegen, writes_the_same_bytes_every_time)
{
    test_support::scratch_dir dir;
    // The first run leaves out the count and the second asks for 24, so equal files also show that
    // 24 is the default.
    ASSERT_EQ(run_program(SAMPLEGEN_PATH, {dir.file("a.dat")}).exit_code, 0);
    ASSERT_EQ(run_program(SAMPLEGEN_PATH, {dir.file("b.dat"), "24"}).exit_code, 0);
    EXPECT_EQ(read_file(dir.file("a.dat")), read_file(dir.file("b.dat")));
    // With no records only the four-byte count and the trailer remain, 17 bytes.
    ASSERT_EQ(run_program(SAMPLEGEN_PATH, {dir.file("none.dat"), "0"}).exit_code, 0);
    EXPECT_EQ(read_file(dir.file("none.dat"))->size(), 4 + trailer_size);
}

TEST(samplegen, refuses_a_bad_command_line)
{
    // Each line fails for its own reason: a count with trailing text, a missing output path, one
    // argument too many, and an unknown option in the place of the path. All four are refused
    // before an output file is opened.
    const std::vector<std::vector<std::string>> lines = {
        {"a.dat", "12x"}, {"--skills"}, {"--skills", "a.dat", "3"}, {"--weapons", "a.dat"}};
    for (const std::vector<std::string>& line : lines) {
        test_support::scratch_dir dir;
        std::vector<std::string> args;
        // The placeholder becomes a path in the scratch directory, where the check below looks for
        // a file that must not exist; other arguments pass unchanged.
        for (const std::string& a : line)
            args.push_back(a == "a.dat" ? dir.file("a.dat") : a);
        program_result r = run_program(SAMPLEGEN_PATH, args);
        EXPECT_EQ(r.exit_code, 2) << line[0];
        EXPECT_FALSE(test_support::file_exists(dir.file("a.dat"))) << line[0];
    }
}

TEST(samplegen, skills_sample_converts_to_a_table_and_back)
{
    test_support::scratch_dir dir;
    std::string dat = dir.file("dec-skills.dat");
    std::string txt = dir.file("skills.txt");
    std::string ddf = dir.file("new-skills.ddf");
    std::string back = dir.file("new-dec-skills.dat");
    ASSERT_EQ(run_program(SAMPLEGEN_PATH, {"--skills", dat}).exit_code, 0);
    // Read before the second run, which overwrites the same path.
    std::string first = *read_file(dat);
    ASSERT_EQ(run_program(SAMPLEGEN_PATH, {"--skills", dat}).exit_code, 0);
    EXPECT_EQ(*read_file(dat), first);

    // The definition exported to ddf here is the one qxasm reads below, so the way back depends on
    // this run.
    program_result dis = run_program(QXDISASM_PATH, {"-d", skills_ddf, "-e", ddf, dat, txt});
    ASSERT_EQ(dis.exit_code, 0) << dis.out;
    EXPECT_EQ(dis.out.find("Truncating"), std::string::npos) << dis.out;
    EXPECT_EQ(dis.out.find("File scan error"), std::string::npos) << dis.out;
    std::string table = *read_file(txt);
    // One line for each of the four skills in skills.cpp and one more; a skill added there changes
    // this number.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1 + 4);

    program_result as = run_program(QXASM_PATH, {"-d", ddf, txt, back});
    ASSERT_EQ(as.exit_code, 0) << as.out;
    EXPECT_EQ(*read_file(back), first);
}

TEST(samplegen, sample_converts_to_a_table_and_back)
{
    test_support::scratch_dir dir;
    std::string dat = dir.file("dec-weapons.dat");
    std::string txt = dir.file("weapons.txt");
    std::string ddf = dir.file("new-weapons.ddf");
    std::string back = dir.file("new-dec-weapons.dat");
    ASSERT_EQ(run_program(SAMPLEGEN_PATH, {dat}).exit_code, 0);

    program_result dis = run_program(QXDISASM_PATH, {"-d", sample_ddf, "-e", ddf, dat, txt});
    ASSERT_EQ(dis.exit_code, 0) << dis.out;
    EXPECT_EQ(dis.out.find("Truncating"), std::string::npos) << dis.out;
    EXPECT_EQ(dis.out.find("File scan error"), std::string::npos) << dis.out;
    // Some records need more set ids than the definition's SOFT of 3.
    EXPECT_NE(read_file(ddf)->find("\t\tSOFT = 5;"), std::string::npos);
    std::string table = *read_file(txt);
    // 24 is default_weapon_records, since samplegen ran without a count; a new default means
    // changing this number and the explicit 24 in the first test.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1 + 24);

    program_result as = run_program(QXASM_PATH, {"-d", ddf, txt, back});
    ASSERT_EQ(as.exit_code, 0) << as.out;
    std::string original = *read_file(dat);
    std::string again = *read_file(back);
    // samplegen writes the same trailer as qxasm, so the whole file comes back.
    EXPECT_EQ(again, original);
}

}  // namespace
