// How each built converter reads its definition file: qxdisasm in binary
// mode, qxasm in text mode. CR LF line ends load alike everywhere (a carriage
// return is white space to the scanner); a Ctrl-Z ends the text only where
// text mode ends there, so only there does qxasm load a definition with
// garbage after one. The export, written in text mode, loads in both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter_lines.h"
#include "platform.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace {

using test_support::program_result;
using test_support::read_file;
using test_support::run_program;
using test_support::scratch_dir;

const std::string& pooler = test_support::pooler_line;
const std::string parse_error_err = "Bison parser error: syntax error.\n";

const std::string lf_definition = "HEADER = NO;\n{\n\tUINT a;\n\tASCF b;\n}\n";
const std::string crlf_definition = "HEADER = NO;\r\n{\r\n\tUINT a;\r\n\tASCF b;\r\n}\r\n";
const std::string table = "7\tseven\n4294967295\t\n";

std::string asm_success()
{
    return test_support::banner_of("asm") + test_support::back_substitutions(0, 0, 0) + pooler;
}

std::string parse_failure(const char* program, const std::string& ddf)
{
    return test_support::banner_of(program) + "An error occured during parsing - please check ddf file '" + ddf +
           "'\n" + pooler;
}

class definition_file_modes : public ::testing::Test {
protected:
    scratch_dir dir;

    program_result qxasm(const std::string& ddf, const std::string& out)
    {
        return run_program(test_support::qxasm_path(), {"-d", ddf, "in.txt", out}, dir.path());
    }

    // The DAT file that the LF definition gives: the reference for every case
    // that loads.
    std::string reference_dat()
    {
        dir.write("lf.ddf", lf_definition);
        program_result r = qxasm("lf.ddf", "reference.dat");
        EXPECT_EQ(r.out, asm_success());
        EXPECT_EQ(r.exit_code, 0);
        return read_file(dir.file("reference.dat")).value_or("");
    }

    void SetUp() override { dir.write("in.txt", table); }
};

struct mode_case {
    const char* what;
    std::string definition;
    bool loads_in_text_mode;    // qxasm
    bool loads_in_binary_mode;  // qxdisasm
};

TEST_F(definition_file_modes, each_converter_reads_the_definition_in_its_mode)
{
    const std::string reference = reference_dat();
    ASSERT_FALSE(reference.empty());
    const mode_case cases[] = {
        {"LF line ends", lf_definition, true, true},
        {"CR LF line ends", crlf_definition, true, true},
        {"Ctrl-Z at the end", crlf_definition + "\x1a", platform::text_mode_ends_at_ctrl_z, false},
        {"garbage after a Ctrl-Z", crlf_definition + "\x1a garbage;", platform::text_mode_ends_at_ctrl_z, false},
        {"garbage without a Ctrl-Z", crlf_definition + " garbage;", false, false},
    };
    for (const mode_case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("t.ddf", c.definition);

        program_result a = qxasm("t.ddf", "out.dat");
        if (c.loads_in_text_mode) {
            EXPECT_EQ(a.out, asm_success());
            EXPECT_EQ(a.err, "");
            EXPECT_EQ(a.exit_code, 0);
            EXPECT_EQ(read_file(dir.file("out.dat")), reference);
        } else {
            EXPECT_EQ(a.out, parse_failure("asm", "t.ddf"));
            EXPECT_EQ(a.err, parse_error_err);
            EXPECT_EQ(a.exit_code, 255);
            EXPECT_FALSE(test_support::file_exists(dir.file("out.dat")));
        }

        // qxdisasm converts the reference DAT file back to the table.
        program_result d =
            run_program(test_support::qxdisasm_path(), {"-d", "t.ddf", "reference.dat", "out.txt"}, dir.path());
        if (c.loads_in_binary_mode) {
            EXPECT_EQ(d.exit_code, 0) << d.out;
            EXPECT_EQ(read_file(dir.file("out.txt")), table);
        } else {
            EXPECT_EQ(d.out, parse_failure("disasm", "t.ddf"));
            EXPECT_EQ(d.err, parse_error_err);
            EXPECT_EQ(d.exit_code, 255);
        }
        std::remove(dir.file("out.dat").c_str());
        std::remove(dir.file("out.txt").c_str());
    }
}

// The export has the platform's text line ends, and both converters load it.
TEST_F(definition_file_modes, the_export_has_text_line_ends_and_loads_in_both_modes)
{
    const std::string reference = reference_dat();
    program_result d = run_program(test_support::qxdisasm_path(),
                                   {"-d", "lf.ddf", "-e", "export.ddf", "reference.dat", "out.txt"}, dir.path());
    ASSERT_EQ(d.exit_code, 0) << d.out;
    std::string exported = read_file(dir.file("export.ddf")).value_or("");
    std::string expected_start = std::string("FS = \"\\t\";") + platform::text_line_end + "RECCNT = OFF;" +
                                 platform::text_line_end + "HEADER = NO;" + platform::text_line_end;
    EXPECT_EQ(exported.substr(0, expected_start.size()), expected_start);
    if (std::string(platform::text_line_end) == "\n") {
        EXPECT_EQ(exported.find('\r'), std::string::npos);
    }

    program_result a = qxasm("export.ddf", "again.dat");
    EXPECT_EQ(a.out, asm_success());
    EXPECT_EQ(read_file(dir.file("again.dat")), reference);
    program_result again =
        run_program(test_support::qxdisasm_path(), {"-d", "export.ddf", "again.dat", "again.txt"}, dir.path());
    EXPECT_EQ(again.exit_code, 0) << again.out;
    EXPECT_EQ(read_file(dir.file("again.txt")), table);
}

}  // namespace
