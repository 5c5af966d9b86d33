// A converter cancelled through the shared runner removes its temporary file:
// Cancel first asks it to stop (SIGTERM, or Ctrl-Break on Windows), which its
// interrupt clean-up answers, and kills it only when it lingers. Each
// converter gets an input large enough to be caught mid-run, and is cancelled
// once its temporary file exists; the old output must stay as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "converter_files.h"
#include "run_child.h"
#include "stop_request.h"

namespace {

using namespace file_safety;
using test_support::read_file;
using test_support::scratch_dir;

constexpr std::uint32_t kRecords = 1u << 26;  // qxdisasm: UINT records of a sparse DAT file (256 MiB of zeros)
constexpr int kRows = 1 << 25;                // qxasm: table rows (64 MiB of text)
constexpr auto kTempWait = std::chrono::seconds(60);

bool has_temp_file(const std::string& dir, const char* prefix)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

void write_large_input(const converter& c, const scratch_dir& dir)
{
    const std::string input = dir.file(c.input);
    if (std::string(c.name) == "qxdisasm") {
        dir.write(c.input, std::string("\0\0\0\x04", 4));  // 1 << 26 records
        std::filesystem::resize_file(input, 4 + 4ull * kRecords);
        return;
    }
    std::ofstream table(input, std::ios::binary);
    table << "id\n";
    const std::string block = [] {
        std::string rows;
        for (int k = 0; k < 4096; ++k)
            rows += "1\n";
        return rows;
    }();
    for (int k = 0; k < kRows / 4096; ++k)
        table << block;
    ASSERT_TRUE(table.good());
}

TEST(cancelled_conversion, leaves_no_temporary_file_and_the_old_output)
{
    if (!test_support::stop_requests_delivered())
        GTEST_SKIP() << "this system delivers no console Ctrl-Break (Wine 8): the converter is ended at once";
    for (const converter& c : converters()) {
        SCOPED_TRACE(c.name);
        scratch_dir dir;
        dir.write("t.ddf", id_ddf);
        dir.write(c.output, "old output");
        write_large_input(c, dir);

        quillory::Cancellation cancel;
        bool temp_seen = false;
        std::thread canceller([&] {
            const auto until = std::chrono::steady_clock::now() + kTempWait;
            while (!(temp_seen = has_temp_file(dir.path(), c.temp_prefix)) && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            cancel.Cancel();
        });
        std::string out, err;
        quillory::ToolExit exit =
            quillory::RunChild({c.path(), "-d", "t.ddf", c.input, c.output}, {dir.path(), {}}, out, err, &cancel);
        canceller.join();

        ASSERT_TRUE(temp_seen) << "no temporary file appeared";
        EXPECT_EQ(exit.how, quillory::ToolExit::How::Cancelled);
        // Compared as a flag: a finished conversion's output is far too long to show.
        EXPECT_TRUE(read_file(dir.file(c.output)) == "old output") << "the conversion ended before the cancel";
        EXPECT_FALSE(has_temp_file(dir.path(), c.temp_prefix));
    }
}

}  // namespace
