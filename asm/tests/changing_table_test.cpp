// A text table that another program changes while qxasm reads it: the
// scanner's stamp taken at the start and compared after the last row, and
// the real qxasm on a table cut short while it runs, which must keep the old
// DAT file instead of writing the rows it happened to get.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "input_cut.h"
#include "run_program.h"
#include "scratch_dir.h"
#include "text_scanner.h"

namespace {

namespace fs = std::filesystem;
using qxasm::text_scanner;
using test_support::program_result;
using test_support::read_file;
using test_support::run_program;
using test_support::scratch_dir;

const std::string table = "id\tname\n1\tsword\n2\tshield\n";

void read_to_end(text_scanner& sc)
{
    while (sc.next() != qxasm::tok_end) {
    }
}

TEST(changing_table, the_scanner_compares_the_file_with_what_it_opened)
{
    struct change_case {
        const char* what;
        void (*change)(const std::string& path);
        bool changed;
    };
    const change_case cases[] = {
        {"nothing changed", [](const std::string&) {}, false},
        {"a row appended", [](const std::string& p) { test_support::write_file(p, table + "3\taxe\n"); }, true},
        {"cut short", [](const std::string& p) { fs::resize_file(p, table.size() / 2); }, true},
        {"rewritten with the same size",
         [](const std::string& p) {
             std::string other = table;
             other[other.size() - 2] = 'x';
             test_support::write_file(p, other);
             // The same size and a clock too coarse to tell: the time set
             // apart on purpose, as a later write would leave it.
             fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(2));
         },
         true},
        {"only its time changed",
         [](const std::string& p) { fs::last_write_time(p, fs::last_write_time(p) - std::chrono::seconds(5)); }, true},
    };
    for (const change_case& c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir dir;
        std::string path = dir.write("in.txt", table);
        text_scanner sc;
        ddf::message_sink sink;
        ASSERT_EQ(sc.open(sink, path.c_str(), true), 0);
        read_to_end(sc);
        c.change(path);
        EXPECT_EQ(sc.changed(), c.changed);
    }
}

TEST(changing_table, a_text_in_memory_never_changes)
{
    std::string text = table;
    text_scanner sc;
    sc.open_text(text, true);
    read_to_end(sc);
    text += "3\taxe\n";
    EXPECT_FALSE(sc.changed());
}

#if !defined(_WIN32)
// A pipe has no stamp: what came through it is the whole table.
TEST(changing_table, a_table_through_a_pipe_is_taken_as_it_came)
{
    scratch_dir dir;
    std::string fifo = dir.file("in.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { test_support::write_file(fifo, table); });
    text_scanner sc;
    ddf::message_sink sink;
    ASSERT_EQ(sc.open(sink, fifo.c_str(), true), 0);
    read_to_end(sc);
    writer.join();
    EXPECT_FALSE(sc.changed());
}
#endif

constexpr int big_rows = 1100;             // of 60000-letter texts: 66 MB of table
constexpr std::size_t big_text = 60000;    // letters of each row's text
constexpr std::uintmax_t cut_size = 1000;  // bytes left of the table

bool ends_with(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

TEST(changing_table, a_table_cut_short_during_the_conversion_keeps_the_old_dat_file)
{
    scratch_dir dir;
    std::string def = dir.write("t.ddf", "{\n UINT id;\n ASCF s;\n}\n");
    std::string text = "id\ts\n";
    const std::string letters(big_text, 'a');
    for (int r = 0; r < big_rows; ++r)
        text += std::to_string(r) + "\t" + letters + "\n";
    std::string in = dir.file("in.txt");
    const std::string old_dat = "previous DAT file";
    const std::vector<std::string> known = {"t.ddf", "in.txt", "out.dat"};

    // The cut has to fall while the converter runs; on a machine so slow to
    // switch that the run ended first, the case is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(test_support::write_file(in, text));
        std::string out = dir.write("out.dat", old_dat);
        test_support::cut_run c = test_support::run_cutting_input(test_support::qxasm_path(), {"-d", def, in, out},
                                                                  dir.path(), known, in, cut_size);
        const program_result& r = c.result;
        if (!c.cut_in_time || r.exit_code == 0)
            continue;
        // Cut inside a row, the row's own refusal comes first.
        EXPECT_TRUE(ends_with(r.out, "Text file '" + in +
                                         "' changed while it was read; no DAT file is written.\n"
                                         "Total allocated by pooler: 4198400\n"))
            << r.out;
        EXPECT_EQ(r.exit_code, 255);
        EXPECT_EQ(r.term_signal, 0);
        EXPECT_EQ(read_file(out), old_dat);
        EXPECT_FALSE(test_support::output_has_begun(dir.path(), known)) << "a temporary file was left";
        return;
    }
    FAIL() << "the table was never cut while the converter ran";
}

}  // namespace
