// Tests of the converters' shared command-line parsing: options and file names
// in any order, repeated options, every error message with or without the
// usage text, "--", and repeated calls in one process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "converter_cli.h"
#include "messages.h"

namespace {

using namespace ddf;

constexpr std::string_view usage[] = {
    "qxdisasm <-d ddf_file> [-e <file>] [-q] input_file output_file\n",
    "-d <file>   : DAT definition file",
    "-e <file>   : export ddf file",
    "-q          : don't output header\n",
};
const std::string usage_text = "qxdisasm <-d ddf_file> [-e <file>] [-q] input_file output_file\n\n"
                               "-d <file>   : DAT definition file\n"
                               "-e <file>   : export ddf file\n"
                               "-q          : don't output header\n\n";

struct parsed {
    int rc;
    std::string out;
    std::string ddf, exp, in, outp;  // "-" for a null pointer
    bool header;
};

std::string or_dash(const char* s)
{
    return s ? s : "-";
}

parsed run(std::vector<std::string> args, const char* options = ":qd:e:")
{
    args.insert(args.begin(), "qxdisasm");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    command_line cl;
    message_capture cap;
    message_sink sink{&cap};
    int rc = parse_command_line(sink, static_cast<int>(args.size()), argv.data(), options, usage, cl);
    return {rc,
            cap.out,
            or_dash(cl.ddf_path),
            or_dash(cl.export_path),
            or_dash(cl.input_path),
            or_dash(cl.output_path),
            cl.header_wanted};
}

struct good_case {
    std::vector<std::string> args;
    std::string ddf, exp, in, out;
    bool header;
};

class cli_accepts : public ::testing::TestWithParam<good_case> {};

TEST_P(cli_accepts, settings_from_the_arguments)
{
    const good_case& c = GetParam();
    parsed p = run(c.args);
    EXPECT_EQ(p.rc, 0);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.ddf, c.ddf);
    EXPECT_EQ(p.exp, c.exp);
    EXPECT_EQ(p.in, c.in);
    EXPECT_EQ(p.outp, c.out);
    EXPECT_EQ(p.header, c.header);
}

INSTANTIATE_TEST_SUITE_P(
    orders, cli_accepts,
    ::testing::Values(good_case{{"-d", "w.ddf", "in", "out"}, "w.ddf", "-", "in", "out", true},
                      good_case{{"in", "out", "-d", "w.ddf", "-q"}, "w.ddf", "-", "in", "out", false},
                      good_case{{"in", "-e", "x.ddf", "out", "-d", "w.ddf"}, "w.ddf", "x.ddf", "in", "out", true},
                      good_case{{"-d", "a", "-d", "b", "-e", "x", "-e", "y", "in", "out"}, "b", "y", "in", "out", true},
                      good_case{{"-qd", "w", "in", "out"}, "w", "-", "in", "out", false},
                      good_case{{"-dw", "-ex", "in", "out"}, "w", "x", "in", "out", true},
                      // an option's argument may look like an option
                      good_case{{"-d", "-q", "in", "out"}, "-q", "-", "in", "out", true},
                      good_case{{"-d", "--", "in", "out", "-q"}, "--", "-", "in", "out", false},
                      // after "--" everything is a file name
                      good_case{{"-d", "w", "--", "-q", "out"}, "w", "-", "-q", "out", true},
                      good_case{{"-d", "w", "-", "out"}, "w", "-", "-", "out", true},
                      // one name a prefix of the other, in the same directory
                      good_case{{"-d", "w", "in", "in.txt"}, "w", "-", "in", "in.txt", true}));

class cli_refuses : public ::testing::TestWithParam<std::pair<std::vector<std::string>, std::string>> {};

TEST_P(cli_refuses, message_and_usage)
{
    parsed p = run(GetParam().first);
    EXPECT_EQ(p.rc, -1);
    EXPECT_EQ(p.out, GetParam().second);
}

const std::string no_ddf = "You haven't specified the ddf file.\n\n" + usage_text;
const std::string no_files = "Missing output and/or input filename.\n\n" + usage_text;
const std::string missing_arg = "Missing required argument.\n\n" + usage_text;
const std::string unknown = "Unknown option.\n\n" + usage_text;
const std::string same_names = "Please use different file names.\n\n";
const std::string too_many = "Too many file names.\n\n" + usage_text;

INSTANTIATE_TEST_SUITE_P(
    errors, cli_refuses,
    ::testing::Values(std::make_pair(std::vector<std::string>{}, no_ddf),
                      std::make_pair(std::vector<std::string>{"in", "out"}, no_ddf),
                      std::make_pair(std::vector<std::string>{"-e", "x", "in", "out"}, no_ddf),
                      std::make_pair(std::vector<std::string>{"-d"}, missing_arg),
                      std::make_pair(std::vector<std::string>{"in", "out", "-e"}, missing_arg),
                      std::make_pair(std::vector<std::string>{"-x", "-d", "w", "in", "out"}, unknown),
                      std::make_pair(std::vector<std::string>{"-d", "w", "in", "out", "-z"}, unknown),
                      std::make_pair(std::vector<std::string>{"-qz", "-d", "w", "in", "out"}, unknown),
                      std::make_pair(std::vector<std::string>{"--long", "-d", "w", "in", "out"}, unknown),
                      // the first problem in argument order is the one reported
                      std::make_pair(std::vector<std::string>{"-z", "-d"}, unknown),
                      std::make_pair(std::vector<std::string>{"-d", "w"}, no_files),
                      std::make_pair(std::vector<std::string>{"-d", "w", "in"}, no_files),
                      std::make_pair(std::vector<std::string>{"-d", "w", "in", "--", "in"}, same_names),
                      // "-d" after "--" is a file name
                      std::make_pair(std::vector<std::string>{"in", "--", "out", "-d", "w"}, no_ddf),
                      std::make_pair(std::vector<std::string>{"-d", "w", "same", "same"}, same_names),
                      // a third name is refused before any other check, so a
                      // shell glob never makes its second match the output
                      std::make_pair(std::vector<std::string>{"same", "-d", "w", "same", "other"}, too_many),
                      std::make_pair(std::vector<std::string>{"-d", "w", "in", "out", "extra", "-q", "more"}, too_many),
                      std::make_pair(std::vector<std::string>{"-d", "w", "--", "in", "out", "extra"}, too_many),
                      // one file not yet there under two spellings
                      std::make_pair(std::vector<std::string>{"-d", "w", "in", "./in"}, same_names),
                      // the export is neither the input nor the output
                      std::make_pair(std::vector<std::string>{"-d", "w", "-e", "in", "in", "out"}, same_names),
                      std::make_pair(std::vector<std::string>{"-d", "w", "-e", "./out", "in", "out"}, same_names)));

TEST(cli, other_getopt_results_print_no_usage)
{
    parsed p = run({"-x", "-d", "w", "in", "out"}, ":qd:x");
    EXPECT_EQ(p.rc, -1);
    EXPECT_EQ(p.out, "Getopt failure ? WTF !\n\n");
}

TEST(cli, assembler_options_know_no_export)
{
    EXPECT_EQ(run({"-d", "w", "-e", "x", "in", "out"}, ":qd:").out, unknown);
    EXPECT_EQ(run({"-d", "w", "in", "out", "-q"}, ":qd:").rc, 0);
}

void set_env(const char* name, const char* value)
{
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

void unset_env(const char* name)
{
#ifdef _WIN32
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}

// POSIXLY_CORRECT makes glibc's getopt stop at the first file name; options
// after the file names must still be read.
TEST(cli, options_after_file_names_with_posixly_correct)
{
    set_env("POSIXLY_CORRECT", "1");
    parsed p = run({"in", "out", "-q", "-d", "w.ddf"});
    unset_env("POSIXLY_CORRECT");
    EXPECT_EQ(p.rc, 0);
    EXPECT_EQ(p.ddf, "w.ddf");
    EXPECT_EQ(p.in, "in");
    EXPECT_EQ(p.outp, "out");
    EXPECT_FALSE(p.header);
}

// Every call starts afresh, also after one that stopped inside a group of
// options or on a missing argument.
TEST(cli, repeated_calls_start_afresh)
{
    EXPECT_EQ(run({"-qz"}).out, unknown);
    parsed after_group = run({"-d", "w", "in", "out"});
    EXPECT_EQ(after_group.rc, 0);
    EXPECT_TRUE(after_group.header);
    EXPECT_EQ(run({"-q", "-d"}).out, missing_arg);
    parsed again = run({"a", "-d", "v", "b"});
    EXPECT_EQ(again.rc, 0);
    EXPECT_EQ(again.in, "a");
    EXPECT_EQ(again.outp, "b");
    EXPECT_EQ(again.ddf, "v");
}

// getopt may keep a pointer into the last argument it read; a new call must
// not look at it, even when that memory now holds other text (as it does once
// the caller's argument strings are freed and reused).
TEST(cli, a_new_call_ignores_the_memory_of_the_last_arguments)
{
    char program[] = "qxdisasm";
    char bad[] = "-x\0z";  // getopt stops on x, at the NUL after it
    char in[] = "in";
    char out[] = "out";
    char* first[] = {program, bad, in, out, nullptr};
    command_line cl;
    message_capture cap;
    message_sink sink{&cap};
    EXPECT_EQ(parse_command_line(sink, 4, first, ":qd:e:", usage, cl), -1);
    bad[2] = 'z';  // what a stale pointer would now read
    char d[] = "-d";
    char w[] = "w";
    char* second[] = {program, d, w, in, out, nullptr};
    cap.out.clear();
    EXPECT_EQ(parse_command_line(sink, 5, second, ":qd:e:", usage, cl), 0);
    EXPECT_EQ(cap.out, "");
}

}  // namespace
