// qxdisasm in memory: for every case the run over strings gives the status,
// the messages, the table and the export that qxdisasm_main gives over files
// of the same names, and writes nothing when the conversion fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disasm_fixture.h"
#include "driver.h"
#include "memory_comparison.h"
#include "scratch_dir.h"

namespace {

using disasm_test::dat_bytes;

// Runs the converter twice on each definition and DAT content, once through its command-line entry
// over files and once over strings, and requires the same result from both. The fixture turns one
// case into program arguments for the first run and into a memory_input for the second, with the
// same paths in one scratch directory, so messages that quote a path can be compared as they
// stand. The file run's status is checked against the case first, which keeps two equally wrong
// runs from passing as equal.
struct memory_case {
    const char* what;
    std::string definition;
    std::string dat;
    bool header_wanted;
    bool with_export;
    int status;
};

class qxdisasm_in_memory : public ::testing::Test {
protected:
    ddf::memory_result run_files(const memory_case& c)
    {
        // Both inputs are written anew for each case, so nothing of the previous definition or DAT
        // content is left under the shared names.
        std::vector<std::string> args = {"-d", dir.write("t.ddf", c.definition), dir.write("in.dat", c.dat),
                                         dir.file("out.txt")};
        if (c.with_export)
            args.insert(args.end(), {"-e", dir.file("export.ddf")});
        if (!c.header_wanted)
            args.push_back("-q");
        return test_support::run_main_over_files(disasm::qxdisasm_main, args, dir.file("out.txt"),
                                                 dir.file("export.ddf"));
    }
    ddf::memory_result run_memory(const memory_case& c)
    {
        // These paths serve as names only: the contents come from the case's strings. An empty
        // export name stands for a run without -e.
        std::string ddf = dir.file("t.ddf"), input = dir.file("in.dat"), output = dir.file("out.txt"),
                    exported = c.with_export ? dir.file("export.ddf") : "";
        ddf::memory_input in = ddf::memory_input_for(c.definition, ddf, c.dat, input, output, exported);
        in.header_wanted = c.header_wanted;
        return disasm::qxdisasm_in_memory(in);
    }

    test_support::scratch_dir dir;
};

TEST_F(qxdisasm_in_memory, runs_as_the_program_does_over_files)
{
    const std::string every = "{\n\tUINT a;\n\tUCHAR n;\n\tINT v[n];\n\tASCF s;\n\tUNICODE u;\n\tFLOAT f;\n"
                              "\tMTX m;\n\tMAT p;\n\tCNTR c;\n}\n";
    dat_bytes record;
    record.u32(7).u8(2).i32(-1).i32(5).ascf("t\txt").unicode("u\x80").f32(1.5f);
    record.u32(1).unicode("mesh").u32(0).u32(1).i32(4).i32(9).compact(70000);
    // A DAT file opens with its record count, here 1, and the record's bytes follow in definition
    // order.
    const std::string one = dat_bytes().u32(1).b + record.b;
    const memory_case cases[] = {
        {"every type, with the export", every, one, true, true, 0},
        {"every type, no header", every, one, false, true, 0},
        {"without the export", every, one, true, false, 0},
        {"unknown wide characters", "{\n\tUNICODE u;\n}\n", dat_bytes().u32(2).unicode_units({0x4E00}).unicode("x").b,
         true, true, 0},
        {"a fixed record count", "RECCNT = 2;\n{\n\tUINT a;\n}\n", dat_bytes().u32(1).u32(2).b, true, true, 0},
        {"a record cut short", every, one.substr(0, one.size() - 2), true, true, -1},
        {"too short for its count word", every, "ab", true, true, -1},
        {"a MAT count too high", "{\n\tMAT p;\n}\n", dat_bytes().u32(1).u32(129).b, true, true, -1},
        {"a stand-in of a tab in a text", "{\n\tASCF s;\n}\n", dat_bytes().u32(1).ascf("a\xBBz").b, true, true, -1},
        {"a syntax error", "{ }", "", true, true, -1},
        {"the sanity check refuses", "{\n\tUINT a[0];\n}\n", "", true, true, -1},
    };
    for (const memory_case& c : cases) {
        SCOPED_TRACE(c.what);
        ddf::memory_result files = run_files(c);
        ddf::memory_result memory = run_memory(c);
        EXPECT_EQ(files.status, c.status) << files.messages.out;
        test_support::expect_same_run(memory, files);
        // Looked at after both runs, for successes too: a table found here would mean the run over
        // strings had touched the disk.
        EXPECT_FALSE(test_support::file_exists(dir.file("out.txt")));
    }
}

}  // namespace
