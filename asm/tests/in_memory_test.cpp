// qxasm in memory: for every case the run over strings gives the status, the
// messages and the DAT bytes that qxasm_main gives over files of the same
// names, and writes nothing when the conversion fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "memory_comparison.h"
#include "scratch_dir.h"

namespace {

// One conversion to be run both ways. The status is the driver's return value, 0 or -1, and
// header_wanted = false corresponds to -q on the command line.
struct memory_case {
    const char* what;
    std::string definition;
    std::string table;
    bool header_wanted;
    int status;
};

class qxasm_in_memory : public ::testing::Test {
protected:
    // Writes the definition and the table as real files and runs the driver on them in process;
    // its result is the reference for the memory run.
    ddf::memory_result run_files(const memory_case& c)
    {
        std::vector<std::string> args = {"-d", dir.write("t.ddf", c.definition), dir.write("in.txt", c.table),
                                         dir.file("out.dat")};
        if (!c.header_wanted)
            args.push_back("-q");
        return test_support::run_main_over_files(qxasm::qxasm_main, args, dir.file("out.dat"));
    }
    ddf::memory_result run_memory(const memory_case& c)
    {
        // The same paths as in run_files, because messages quote file names and would otherwise
        // differ between the two runs.
        std::string ddf = dir.file("t.ddf"), input = dir.file("in.txt"), output = dir.file("out.dat");
        ddf::memory_input in = ddf::memory_input_for(c.definition, ddf, c.table, input, output);
        in.header_wanted = c.header_wanted;
        return qxasm::qxasm_in_memory(in);
    }

    test_support::scratch_dir dir;
};

TEST_F(qxasm_in_memory, runs_as_the_program_does_over_files)
{
    // One field each of several types, so that the first case takes a counted array, a text
    // substitution and both MTX lists through the two runs.
    const std::string every = "{\n\tUINT a;\n\tUCHAR n;\n\tINT v[n];\n\t\tSOFT = 2;\n\tASCF s;\n\tUNICODE u;\n"
                              "\tFLOAT f;\n\tMTX m;\n\t\tSOFTM = 1;\n\t\tSOFTT = 1;\n\tMAT p;\n\t\tSOFTM = 1;\n}\n";
    const memory_case cases[] = {
        {"every type", every, "h\n7\t2\t-1\t5\tt\xBBx\tu\t1.5\t1\tm\t1\tt\t1\t4\t9\n", true, 0},
        {"no header, RECCNT OFF", "RECCNT = OFF;\n{\n\tCNTR c;\n}\n", "1\n2097151\n", false, 0},
        {"a fixed record count", "RECCNT = 2;\n{\n\tUINT a;\n}\n", "a\n1\n2\n", true, 0},
        {"a row error", every, "h\nx\n", true, -1},
        {"a value out of range", "{\n\tCNTR c;\n}\n", "c\n2097152\n", true, -1},
        {"post-parse init refuses", "{\n\tUINT n;\n\tUINT v[n];\n}\n", "n\n", true, -1},
        {"a syntax error", "{ }", "", true, -1},
        {"the sanity check refuses", "RECCNT = 0;\n{\n\tUINT a;\n}\n", "", true, -1},
        {"an empty table", "{\n\tUINT a;\n}\n", "", true, 0},
        {"a text with a NUL", "{\n\tASCF s;\n}\n", std::string("s\na\0b\n", 6), true, -1},
    };
    for (const memory_case& c : cases) {
        SCOPED_TRACE(c.what);
        ddf::memory_result files = run_files(c);
        ddf::memory_result memory = run_memory(c);
        // Only the file run is checked against the listed status. The comparison that follows then
        // holds the memory run to the same result, so a case where both fail in an unplanned way
        // is still noticed.
        EXPECT_EQ(files.status, c.status) << files.messages.out;
        test_support::expect_same_run(memory, files);
        EXPECT_FALSE(memory.exported);
        // The file run has already taken its output away by this point, so a file found here would
        // have been written by the memory run.
        EXPECT_FALSE(test_support::file_exists(dir.file("out.dat")));
    }
}

}  // namespace
