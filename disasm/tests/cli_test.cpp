// Golden end-to-end tests of qxdisasm's command line and definition loading:
// each case runs the built program in a scratch directory and compares its
// whole standard output, standard error and exit status byte for byte.
#include <gtest/gtest.h>
#include <memory>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#define QX_LIMITED_MEMORY_TESTS 1
#endif

#include "converter_lines.h"
#include "driver.h"
#include "limited_run.h"
#include "messages.h"
#include "run.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace {

using test_support::program_result;
using test_support::run_program;
using test_support::scratch_dir;

#ifndef _WIN32  // these use POSIX programs; support/tests has the runner's tests for every platform
// The runner itself: both streams are drained together (a child that fills
// one pipe while the other is read must not hang), the exit status and the
// working directory are passed through.
TEST(run_program, captures_both_streams_status_and_directory)
{
    scratch_dir dir;
    program_result r = run_program("/bin/sh",
                                   {"-c", "head -c 300000 /dev/zero | tr '\\0' e >&2; "
                                          "head -c 200000 /dev/zero | tr '\\0' o; pwd; exit 3"},
                                   dir.path());
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.err, std::string(300000, 'e'));
    EXPECT_EQ(r.out, std::string(200000, 'o') + dir.path() + "\n");
}

TEST(run_program, gives_no_stdin_and_reports_unstartable_programs)
{
    program_result r = run_program("/bin/cat", {});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "");
    program_result missing = run_program("/nonexistent/program", {});
    EXPECT_EQ(missing.exit_code, 127);
    EXPECT_NE(missing.err, "");
}

TEST(run_program, applies_environment_changes)
{
    program_result r = run_program("/bin/sh", {"-c", "echo \"$QX_A-${HOME+set}\""}, {}, {"QX_A=1", "HOME"});
    EXPECT_EQ(r.out, "1-\n");
}
#endif  // !_WIN32

const std::string banner = test_support::banner_of("disasm");
const std::string& report = test_support::pooler_line;
const std::string usage = "qxdisasm <-d ddf_file> [-e <file>] [-q] input_file output_file\n\n"
                          "-d <file>   : DAT definition file\n"
                          "-e <file>   : export ddf file\n"
                          "-q          : don't output header\n\n";

// What a successful conversion of one record prints between the banner and
// the pooler report: its statistics. Owned by the conversion; update it here
// when they change.
const std::string one_record_statistics = "Record reg soft:  0\n"
                                          "Record M/T soft:  0 / 0\n"
                                          "Record MAT soft:  0\n"
                                          "Record ASCF len:  0\n"
                                          "Record UNI len:   0\n"
                                          "\n"
                                          "Tabs subst. :  0\n"
                                          "CRs subst.  :  0\n"
                                          "NLs subst.  :  0\n"
                                          "UNK convs.  :  0\n"
                                          "UNI convs.  :  0\n"
                                          "\n";

const std::string good_ddf = "RECCNT = OFF;\n{\n\tUINT id;\n}\n";
const std::string one_record_dat = std::string("\x01\x00\x00\x00\x07\x00\x00\x00", 8);

struct golden_case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> files;  // written into the run's directory
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int exit_code;
};

class qxdisasm_golden : public ::testing::TestWithParam<golden_case> {};

TEST_P(qxdisasm_golden, whole_output_and_status)
{
    const golden_case& c = GetParam();
    scratch_dir dir;
    for (const auto& [name, bytes] : c.files)
        dir.write(name, bytes);
    program_result r = run_program(test_support::qxdisasm_path(), c.args, dir.path());
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.term_signal, 0);
}

std::string label_name(const ::testing::TestParamInfo<golden_case>& p)
{
    return p.param.label;
}

INSTANTIATE_TEST_SUITE_P(
    command_line, qxdisasm_golden,
    ::testing::Values(
        golden_case{
            "no_arguments", {}, {}, banner + "You haven't specified the ddf file.\n\n" + usage + report, "", 255},
        golden_case{"missing_option_argument",
                    {},
                    {"in", "out", "-d"},
                    banner + "Missing required argument.\n\n" + usage + report,
                    "",
                    255},
        golden_case{"unknown_option",
                    {},
                    {"-d", "w.ddf", "-x", "in", "out"},
                    banner + "Unknown option.\n\n" + usage + report,
                    "",
                    255},
        golden_case{"no_definition_option",
                    {},
                    {"-q", "in", "out"},
                    banner + "You haven't specified the ddf file.\n\n" + usage + report,
                    "",
                    255},
        golden_case{"one_file_name",
                    {},
                    {"-d", "w.ddf", "in"},
                    banner + "Missing output and/or input filename.\n\n" + usage + report,
                    "",
                    255},
        golden_case{"equal_file_names",
                    {{"same", "keep me"}},
                    {"-d", "w.ddf", "same", "same"},
                    banner + "Please use different file names.\n\n" + report,
                    "",
                    255}),
    label_name);

INSTANTIATE_TEST_SUITE_P(
    definition, qxdisasm_golden,
    ::testing::Values(
        golden_case{"missing_definition",
                    {},
                    {"-d", "none.ddf", "in", "out"},
                    banner + "Cannot open definition file 'none.ddf'.\n" + report,
                    "",
                    255},
        golden_case{"syntax_error",
                    {{"bad.ddf", "{ }"}},
                    {"-d", "bad.ddf", "in", "out"},
                    banner + "An error occured during parsing - please check ddf file 'bad.ddf'\n" + report,
                    "Bison parser error: syntax error.\n",
                    255},
        golden_case{"refused_definition",
                    {{"refused.ddf", "{ UINT a; UINT b; ENBBY = [(c, 1)]; }"}},
                    {"-d", "refused.ddf", "in", "out"},
                    banner +
                        "ENBBY list's entry #0 of field 'b' requires field 'c', but it doesn't exist in already parsed "
                        "data - aborting.\nPlease check your ddf file. Problematic field: 'b'\n"
                        "An error occured during parsing - please check ddf file 'refused.ddf'\n" +
                        report,
                    "",
                    255},
        golden_case{"failing_sanity_check",
                    {{"insane.ddf", "RECCNT = 5; { UINT a; MAT m; SOFTM = 129; }"}},
                    {"-d", "insane.ddf", "in", "out"},
                    banner +
                        "Internal soft limit for MAT field 'm' set too high or to zero (129).\n"
                        "Sanity check failed (check ddf file 'insane.ddf').\n" +
                        report,
                    "",
                    255},
        golden_case{"good_definition",
                    {{"w.ddf", good_ddf}, {"in.dat", one_record_dat}},
                    {"-d", "w.ddf", "in.dat", "out.txt"},
                    banner + one_record_statistics + report,
                    "",
                    0},
        // options after the file names work as before them
        golden_case{"options_after_file_names",
                    {{"w.ddf", good_ddf}, {"in.dat", one_record_dat}},
                    {"in.dat", "out.txt", "-q", "-d", "w.ddf"},
                    banner + one_record_statistics + report,
                    "",
                    0},
        // a byte above 127 after the block reads as the end of the definition
        golden_case{"high_byte_after_block",
                    {{"w.ddf", good_ddf + "\x80 not read"}, {"in.dat", one_record_dat}},
                    {"-d", "w.ddf", "in.dat", "out.txt"},
                    banner + one_record_statistics + report,
                    "",
                    0}),
    label_name);

#ifndef _WIN32
// A definition that cannot be read ends the program at once with status 2,
// without the pooler report. A directory opens as a FILE* here but cannot be read.
TEST(qxdisasm, unreadable_definition_exits_with_status_2)
{
    scratch_dir dir;
    dir.write("sub", "");
    std::filesystem::remove(dir.file("sub"));
    std::filesystem::create_directory(dir.file("sub"));
    program_result r = run_program(test_support::qxdisasm_path(), {"-d", "sub", "in", "out"}, dir.path());
    EXPECT_EQ(r.out, banner);
    EXPECT_EQ(r.err, "Definition scanner: read error on the definition file.\n");
    EXPECT_EQ(r.exit_code, 2);
}
#endif

TEST(qxdisasm, equal_file_names_leave_the_file_untouched)
{
    scratch_dir dir;
    std::string same = dir.write("same", "keep me");
    run_program(test_support::qxdisasm_path(), {"-d", "none.ddf", "same", "same"}, dir.path());
    EXPECT_EQ(test_support::read_file(same), "keep me");
}

// The driver resets what it uses, so runs in one process do not interfere.
TEST(qxdisasm, driver_runs_repeatedly_in_one_process)
{
    scratch_dir dir;
    std::string ddf = dir.write("w.ddf", good_ddf);
    std::string bad = dir.write("bad.ddf", "{ UINT a[0]; }");
    std::string in = dir.write("in.dat", one_record_dat);
    std::string out = dir.file("out.txt");
    auto run = [](std::vector<std::string> args) {
        args.insert(args.begin(), "qxdisasm");
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ddf::message_capture cap;
        auto owned_run = std::make_unique<ddf::run>();
        ddf::capture_messages(owned_run->messages, &cap);
        int rc = disasm::qxdisasm_main(*owned_run, static_cast<int>(args.size()), argv.data());
        return std::make_pair(rc, cap.out + cap.err);
    };
    auto good = std::make_pair(0, banner + one_record_statistics + report);
    auto refused = std::make_pair(-1, banner +
                                          "Counter for field 'a' too high or to zero (0).\n"
                                          "Sanity check failed (check ddf file '" +
                                          bad + "').\n" + report);
    EXPECT_EQ(run({"-d", ddf, in, out}), good);
    EXPECT_EQ(run({"-qz"}), std::make_pair(-1, banner + "Unknown option.\n\n" + usage + report));
    EXPECT_EQ(run({"-d", bad, in, out}), refused);
    EXPECT_EQ(run({in, out, "-d", ddf}), good);
    EXPECT_EQ(run({"-d", ddf, in, out}), good);
}

#ifdef QX_LIMITED_MEMORY_TESTS
// With the address space limited to what the process uses now (and a little
// more), the pooler gets no block: the run ends with the pooler's message,
// the report and status -1 rather than a crash. The captured output goes to
// standard error, where the death test can see it.
void run_with_no_memory_for_the_pooler()
{
    // Blocks must come from new mappings, not from heap memory that earlier
    // tests freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    malloc_trim(0);
    // The run object is made first, so that only the pooler's blocks meet the limit.
    auto owned_run = std::make_unique<ddf::run>();
    rlim_t limit = static_cast<rlim_t>(test_support::address_space_in_use()) + (rlim_t{1} << 20);
    ddf::message_capture cap;
    cap.out.reserve(4096);
    ddf::capture_messages(owned_run->messages, &cap);
    rlimit lim{limit, limit};
    setrlimit(RLIMIT_AS, &lim);
    char name[] = "qxdisasm";
    char* argv[] = {name, nullptr};
    int rc = disasm::qxdisasm_main(*owned_run, 1, argv);
    std::fprintf(stderr, "rc=%d\n%s", rc, cap.out.c_str());
    std::fflush(stderr);
    _exit(0);
}

TEST(qxdisasm_death, no_memory_for_the_pooler_fails_cleanly)
{
    EXPECT_EXIT(run_with_no_memory_for_the_pooler(), ::testing::ExitedWithCode(0),
                "^rc=-1\nOut of memory: the pooler could not get a block from the system\\.\n"
                "Total allocated by pooler: [0-9]+\n$");
}
#endif

}  // namespace
