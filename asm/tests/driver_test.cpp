// qxasm's driver run in process, several times in a row: each run starts
// from a clean state (field table, stores, pooler, getopt, counters), so a
// run's output does not depend on the runs before it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "converter_lines.h"
#include "driver.h"
#include "messages.h"
#include "run.h"
#include "scratch_dir.h"

namespace {

using test_support::read_file;

class driver_test : public ::testing::Test {
protected:
    // Runs qxasm_main with the arguments and returns what it printed.
    std::string run(std::vector<std::string> args, int expected_status)
    {
        args.insert(args.begin(), "qxasm");
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ddf::message_capture capture;
        auto owned_run = std::make_unique<ddf::run>();
        ddf::capture_messages(owned_run->messages, &capture);
        int status = qxasm::qxasm_main(*owned_run, static_cast<int>(args.size()), argv.data());
        EXPECT_EQ(status, expected_status) << capture.out;
        return capture.out;
    }

    test_support::scratch_dir dir;
};

const std::string banner = test_support::banner_of("asm");
const std::string& pooler = test_support::pooler_line;
// A counted ASCF field: 1024 texts of 64 KiB, 17 blocks of the pooler.
const std::string pooler_ascf = "Total allocated by pooler: 71307264\n";

TEST_F(driver_test, consecutive_runs_start_afresh)
{
    std::string ddf = dir.write("t.ddf", "{\n\tUCHAR n;\n\tASCF t[n];\n\t\tSOFT = 2;\n}\n");
    std::string counted = dir.write("counted.ddf", "{\n\tUINT n;\n\tUINT v[n];\n}\n");
    std::string in = dir.write("in.txt", "n\tt[0]\tt[1]\n2\ta\xBB\t\xAB\n");
    std::string bad = dir.write("bad.txt", "n\tt[0]\tt[1]\n1\tx\ty\n");
    std::string out = dir.file("out.dat");
    // Count 1; n = 2; "a" and a tab, then a carriage return, as ASCF texts.
    const std::string dat = std::string("\001\0\0\0\002\003a\t\0\002\r\0", 12) + test_support::dat_trailer;
    const std::string ok = banner + test_support::back_substitutions(1, 1, 0) + pooler_ascf;

    EXPECT_EQ(run({"-d", ddf, in, out}, 0), ok);
    EXPECT_EQ(read_file(out), dat);
    // Neither the counters nor the pooler carry over into the next run.
    EXPECT_EQ(run({"-q", "-d", ddf, in, out}, -1),
              banner + "Decimal conversion unsuccesful.\nReading row error:\n  row: 0\n  field: 0 / 1 (name: n)\n\n" +
                  pooler_ascf);
    EXPECT_EQ(run({"-d", counted, in, out}, -1),
              banner + "Field 'v' has no soft limit but is cntby.\nPost-parse init failed (check ddf file '" + counted +
                  "').\n" + pooler);
    EXPECT_EQ(run({"-d", ddf, bad, out}, -1),
              banner + "Reading row error:\n  row: 0\n  field: 2 / 1 (name: )\n\n" + pooler_ascf);
    EXPECT_EQ(read_file(out), dat);  // the failed runs left the earlier output alone
    EXPECT_EQ(run({"-d", ddf, in, out}, 0), ok);
    EXPECT_EQ(read_file(out), dat);
}

}  // namespace
