// The real qxdisasm on inputs that are not a fixed, finite file: a DAT file
// cut short by another program in the middle of the conversion, devices that
// never end (refused, by both converters), and a pipe that carries a DAT file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "converter_lines.h"
#include "disasm_fixture.h"
#include "input_cut.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using disasm_test::dat_bytes;
using test_support::program_result;
using test_support::read_file;
using test_support::run_program;
using test_support::scratch_dir;

const std::string banner = test_support::banner_of("disasm");
using test_support::pooler_line;

constexpr int big_records = 1100;          // of 60000-character texts: 66 MB of input
constexpr std::size_t big_text = 60000;    // characters of each record's text
constexpr std::uintmax_t cut_size = 1000;  // bytes left of the input

TEST(changing_input, a_dat_file_cut_short_during_the_conversion_fails_it_with_a_message)
{
    scratch_dir dir;
    std::string def = dir.write("t.ddf", "{\n UINT id;\n ASCF s;\n}\n");
    dat_bytes d;
    d.u32(big_records);
    std::string text(big_text, 'a');
    for (int r = 0; r < big_records; ++r)
        d.u32(static_cast<std::uint32_t>(r)).ascf(text);
    std::string in = dir.write("in.dat", d.b);
    const std::string old_table = "previous table\n";
    const std::vector<std::string> known = {"t.ddf", "in.dat", "out.txt"};

    // The cut has to fall while the converter runs; on a machine so slow to
    // switch that the run ended first, the case is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(test_support::write_file(in, d.b));
        std::string out = dir.write("out.txt", old_table);
        test_support::cut_run c = test_support::run_cutting_input(test_support::qxdisasm_path(), {"-d", def, in, out},
                                                                  dir.path(), known, in, cut_size);
        const program_result& r = c.result;
        if (!c.cut_in_time || r.exit_code == 0)
            continue;
        EXPECT_EQ(r.out,
                  banner + "DAT file '" + in + "' changed while it was read; no table is written.\n" + pooler_line);
        EXPECT_EQ(r.exit_code, 255);
        EXPECT_EQ(r.term_signal, 0);
        EXPECT_EQ(read_file(out), old_table);
        EXPECT_FALSE(test_support::output_has_begun(dir.path(), known)) << "a temporary file was left";
        return;
    }
    FAIL() << "the input was never cut while the converter ran";
}

#if !defined(_WIN32)
// A device may never end (/dev/zero would be read until memory runs out):
// both converters refuse one before reading it.
TEST(changing_input, both_converters_refuse_a_device_as_input)
{
    scratch_dir dir;
    std::string def = dir.write("t.ddf", "{\n UINT id;\n}\n");
    struct {
        const char* program;
        std::string messages;
    } cases[] = {
        {test_support::qxdisasm_path(),
         banner + "DAT file '/dev/zero' is a device or a socket; only files and pipes are read.\n"
                  "Cannot open DAT file '/dev/zero'.\n"},
        {test_support::qxasm_path(),
         test_support::banner_of("asm") +
             "Input TEXT file '/dev/zero' is a device or a socket; only files and pipes are read.\n"
             "Cannot open input TEXT file '/dev/zero'.\n"},
    };
    for (const auto& c : cases) {
        std::string out = dir.file("out");
        program_result r = run_program(c.program, {"-d", def, "/dev/zero", out});
        EXPECT_EQ(r.out, c.messages + pooler_line) << c.program;
        EXPECT_EQ(r.exit_code, 255) << c.program;
        EXPECT_FALSE(test_support::file_exists(out)) << c.program;
    }
}

// A pipe that carries a whole DAT file is read to its end and converted.
TEST(changing_input, a_dat_file_through_a_pipe_converts)
{
    scratch_dir dir;
    std::string def = dir.write("t.ddf", "{\n UINT id;\n ASCF s;\n}\n");
    dat_bytes d;
    std::string long_text(60000, 'x');  // two of them fill more than a pipe's buffer
    d.u32(3).u32(7).ascf("seven").u32(8).ascf(long_text).u32(9).ascf(long_text);
    std::string fifo = dir.file("in.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { test_support::write_file(fifo, d.b); });
    std::string out = dir.file("out.txt");
    program_result r = run_program(test_support::qxdisasm_path(), {"-q", "-d", def, fifo, out});
    writer.join();
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(read_file(out), "7\tseven\n8\t" + long_text + "\n9\t" + long_text + "\n");
}
#endif

}  // namespace
