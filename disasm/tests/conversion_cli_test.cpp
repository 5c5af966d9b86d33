// Golden end-to-end tests of the conversion: each case runs the built
// qxdisasm on a definition and a DAT file encoded here, and compares the whole
// table, the export and the standard output (statistics, truncation lines,
// unknown-character and scan-error reports, pooler report) byte for byte.
// Failing conversions must leave no new file and must not touch an old one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "converter_lines.h"
#include "disasm_fixture.h"
#include "platform.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace {

using disasm_test::dat_bytes;
using test_support::program_result;
using test_support::read_file;
using test_support::scratch_dir;

const std::string banner = test_support::banner_of("disasm");
using test_support::pooler_line;

// The definition is read from the source tree, not from the scratch directory. weapon_header,
// weapon_rows, weapon_export and weapon_stats hold the results expected for it, so a change to
// that file has to be carried into all four.
std::string full_example_path()
{
    return std::string(QUILLORY_SOURCE_DIR) + "/disasm/tests/data/weapons_full.ddf";
}

// Columns joined by tabs, as one line.
std::string line(const std::vector<std::string>& columns)
{
    // Tabs go between columns only, so n columns give n - 1 tabs, and empty cells at the end stay
    // visible as trailing tabs: {"1", "", ""} becomes "1", two tabs and the line end.
    std::string s;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            s += '\t';
        s += columns[i];
    }
    // The table is expected with a bare line feed on every platform, unlike the export, whose
    // expected text goes through text_mode.
    return s + "\n";
}

// Joins two column lists so that a row can be written as a chain of groups. The left list is taken
// by value and extended, so neither operand changes and a list may even be joined to itself.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Cells of unused slots. A row must keep a cell for each column of the header, or the values after
// the gap would move left: one MAT pair used out of 16 leaves 15 * 2 = 30 empty cells.
std::vector<std::string> empties(std::size_t n)
{
    return std::vector<std::string>(n);
}

// The export file as written in text mode on this platform.
std::string text_mode(const std::string& text)
{
    std::string s;
    for (char c : text) {
        if (c == '\n')
            s += platform::text_line_end;
        else
            s += c;
    }
    return s;
}

// Statistics from "Record reg soft" to the end of the unknown-character report.
struct stats {
    // Everything starts at zero, so a test sets only the values its data produces, and a plain
    // stats() stands for a run whose records hold no counted data, texts or substitutions.
    int reg = 0, mesh = 0, tex = 0, mat = 0, ascf = 0, uni = 0;
    int tabs = 0, crs = 0, lfs = 0, unknown = 0, wide = 0;
    std::string report;  // the lines "0x%X (%d)\n"

    std::string text() const
    {
        // Labels, spacing and order are compared byte for byte. With all values zero this is the
        // same text as one_record_statistics in cli_test.cpp, so the two have to change together.
        std::string s =
            "Record reg soft:  " + std::to_string(reg) + "\n" + "Record M/T soft:  " + std::to_string(mesh) + " / " +
            std::to_string(tex) + "\n" + "Record MAT soft:  " + std::to_string(mat) + "\n" +
            "Record ASCF len:  " + std::to_string(ascf) + "\n" + "Record UNI len:   " + std::to_string(uni) + "\n\n" +
            "Tabs subst. :  " + std::to_string(tabs) + "\n" + "CRs subst.  :  " + std::to_string(crs) + "\n" +
            "NLs subst.  :  " + std::to_string(lfs) + "\n" + "UNK convs.  :  " + std::to_string(unknown) + "\n" +
            "UNI convs.  :  " + std::to_string(wide) + "\n\n";
        // The heading belongs to the report and is expected only when at least one unknown
        // character was met. The report's lines bring their own line ends; the last "\n" adds the
        // blank line after them.
        if (!report.empty())
            s += "Following unknown unicode characters were found and replaced by '-' :\n\n" + report + "\n";
        return s;
    }
};

// Google Test makes a new fixture object for each test, so each starts with its own scratch
// directory. Runs within one test share it, and files from an earlier run are still there for the
// next.
class conversion_cli : public ::testing::Test {
protected:
    // No working directory is passed, unlike in cli_test.cpp, so file arguments have to be the
    // full paths that dir.write and dir.file return. The same paths then appear in the expected
    // messages.
    program_result run(std::vector<std::string> args) { return test_support::run_program(QXDISASM_PATH, args); }

    // The name is fixed, so a second call in the same test replaces the first definition. Tests
    // that list the directory count on the name t.ddf.
    std::string ddf(const std::string& text) { return dir.write("t.ddf", text); }

    scratch_dir dir;
};

// Three records of the weapon example: a disabled and two enabled bonuses,
// SKIPIF on weight and stats, a counted field that needs one column more than
// its SOFT, 8-bit and UTF-16 ASCF values, unknown and look-alike characters,
// all compact-integer widths; the trailer after the records is never read.
dat_bytes weapon_records()
{
    // Values follow the field order of the definition, which is not the column order: desc is
    // written last in each record but shown as the second column. A value left out here would
    // shift the reading of everything after it.
    dat_bytes d;
    d.u32(3);
    // Record 0: bonus enabled by grade 2 and set_count 0.
    d.u32(1).ascf("Axe\tOne").u32(2).u8(1).u8(2).u8(3).u8(255).u32(0).u32(77).f32(0.0f);
    // SKIPIF blanks -1 in elements 0 to 3 and 0 to 10 in element 5. So elements 0 and 2 come out
    // empty, element 5 (7) does too, and the -1 in element 7 stays because its index is outside
    // the first range.
    for (std::int32_t v : {-1, 5, -1, 0, 4, 7, 9, -1})
        d.i32(v);
    d.u32(1).unicode("blade").u32(0);
    d.u32(1).i32(7).i32(3);
    d.compact(8325);
    // 0x4E00 has no replacement of its own: it becomes '-' and is listed in the unknown-character
    // report, giving "S-x".
    d.unicode_units({'S', 0x4E00, 'x'});
    // Record 1: bonus enabled by grade 3; four set ids; every MTX slot used.
    d.u32(2).ascf("").u32(3).u8(0).u8(0).u8(0).u8(0).u32(4).u32(10).u32(20).u32(30).u32(40).u32(500).f32(1.5f);
    // 11 lies just above the 0 to 10 that SKIPIF blanks in element 5, so all eight values are
    // shown.
    for (int k = 0; k < 8; ++k)
        d.i32(11);
    d.u32(2).unicode("m1").unicode("m2").u32(4).unicode("t1").unicode("t2").unicode("t3").unicode("t4");
    d.u32(0);
    d.compact(0, false, 3);
    d.u32(0);
    // Record 2: bonus disabled; a UTF-16 ASCF name; element 5 of stats skipped.
    d.u32(3).u8(0x84).units({'W', 'i', 'd', 0}).u32(1).u8(9).u8(8).u8(7).u8(6).u32(1).u32(99).f32(-2.25f);
    // Each element holds its own index, so only element 5 is blanked: 5 is within 0 to 10. No
    // bonus value was written before the weight, because a field disabled by its ENBBY conditions
    // takes no bytes in the record.
    for (int k = 0; k < 8; ++k)
        d.i32(k);
    d.u32(0).u32(1).unicode("only");
    // The second pair has a negative id, which must reach the table as -3.
    d.u32(2).i32(1).i32(2).i32(-3).i32(4);
    d.compact(63);
    // 0x2014, the em dash, also becomes '-', but as a known look-alike: it is neither counted nor
    // listed as unknown.
    d.unicode_units({'a', 0x2014, 'b'});
    // These 11 characters are longer than any name in the records, so reading them as an ASCF
    // value would raise the expected ASCF length of 7.
    d.ascf("DuzoZodirav");
    return d;
}

std::string weapon_header()
{
    // Fields with an ORD come first, in the order of their numbers: id (0), then desc (99), then
    // the others as the definition lists them. The whole header has 15 + 8 + 9 + 32 + 1 = 65
    // columns.
    std::vector<std::string> c = {"id",         "desc",       "name",       "grade",     "flags[0]",
                                  "flags[1]",   "flags[2]",   "flags[3]",   "set_count", "set_ids[0]",
                                  "set_ids[1]", "set_ids[2]", "set_ids[3]", "bonus",     "weight"};
    for (int k = 0; k < 8; ++k)
        c.push_back("stats[" + std::to_string(k) + "]");
    c = c + std::vector<std::string>{"model_cntm", "model_m[0]", "model_m[1]", "model_cntt", "model_t[0]",
                                     "model_t[1]", "model_t[2]", "model_t[3]", "mats_cnt"};
    // Sixteen pairs come from SOFTM = 16 in the definition, although no record holds more than
    // two. The column count follows the soft limit, while the statistics show what the data used.
    for (int k = 0; k < 16; ++k) {
        c.push_back("mats_m[" + std::to_string(k) + "]_id");
        c.push_back("mats_m[" + std::to_string(k) + "]_cnt");
    }
    c.push_back("extra");
    return line(c);
}

std::string weapon_rows()
{
    // Each row must add up to the header's 65 cells; the first is 9 + 4 + 10 + 4 + 4 + 3 + 30 + 1.
    // The tab inside the name is shown as the byte 0xBB. A hex escape takes in every hex digit
    // after it, so a name going on with a letter from A to F would need the literal split there.
    return line(std::vector<std::string>{"1", "S-x", "Axe\xBBOne", "2", "1", "2", "3", "255", "0"} + empties(4) +
                std::vector<std::string>{"77", "", "", "5", "", "0", "4", "", "9", "-1"} +
                std::vector<std::string>{"1", "blade", "", "0"} + empties(4) + std::vector<std::string>{"1", "7", "3"} +
                empties(30) + std::vector<std::string>{"8325"}) +
           line(std::vector<std::string>{"2", "", "", "3", "0", "0", "0", "0", "4", "10", "20", "30", "40", "500",
                                         "1.500000"} +
                std::vector<std::string>(8, "11") +
                std::vector<std::string>{"2", "m1", "m2", "4", "t1", "t2", "t3", "t4", "0"} + empties(32) +
                std::vector<std::string>{"0"}) +
           line(std::vector<std::string>{"3", "a-b", "Wid",       "1", "9", "8", "7", "6", "1", "99", "", "",
                                         "",  "",    "-2.250000", "0", "1", "2", "3", "4", "",  "6",  "7"} +
                std::vector<std::string>{"0", "", "", "1", "only", "", "", ""} +
                std::vector<std::string>{"2", "1", "2", "-3", "4"} + empties(28) + std::vector<std::string>{"63"});
}

// The header argument is the bare word for the HEADER setting, YES or NO, the one thing that
// differs between a normal and a quiet run. SOFT = 4 on set_ids is the width that the second
// record's four ids need.
std::string weapon_export(const char* header)
{
    return std::string("FS = \"\\t\";\nRECCNT = OFF;\nHEADER = ") + header +
           ";\nMTXCNT_OUT = YES;\nMATCNT_OUT = YES;\nORD_IGNORE = NO;\n\n{\n"
           "\tUINT id;\n\t\tORD = 0;\n"
           "\tASCF name;\n"
           "\tUINT grade;\n"
           "\tUCHAR flags[4];\n"
           "\tUINT set_count;\n"
           "\tUINT set_ids[set_count];\n\t\tSOFT = 4;\n"
           "\tUINT bonus;\n\t\tENBBY = [(grade, 2), (set_count, 0)];\n\t\tENBBY = [(grade, 3)];\n"
           "\tFLOAT weight;\n\t\tSKIPIF = [(0.000)];\n"
           "\tINT stats[8];\n\t\tSKIPIF = [(0 .. 3, -1),(5, 0 .. 10)];\n"
           "\tMTX model;\n\t\tSOFTT = 4;\n\t\tSOFTM = 2;\n"
           "\tMAT mats;\n\t\tSOFTM = 16;\n"
           "\tCNTR extra;\n"
           "\tUNICODE desc;\n\t\tORD = 99;\n"
           "}\n";
}

stats weapon_stats()
{
    stats s;
    // These are the largest sizes found in the records, not the limits of the definition: four set
    // ids, two meshes and four textures in the second record, two MAT pairs in the third, "Axe",
    // tab, "One" as 7 characters and "blade" as 5.
    s.reg = 4;
    s.mesh = 2;
    s.tex = 4;
    s.mat = 2;
    s.ascf = 7;
    s.uni = 5;
    s.tabs = 1;
    // Only 0x4E00 counts here; the em dash of the third record has a known replacement.
    s.unknown = 1;
    s.wide = 11;
    s.report = "0x4E00 (1)\n";
    return s;
}

TEST_F(conversion_cli, weapon_example_gives_table_export_and_statistics)
{
    std::string in = dir.write("dec-weapons.dat", weapon_records().b);
    std::string out = dir.file("weapons.txt");
    std::string exp = dir.file("new-weapons.ddf");
    program_result r = run({"-d", full_example_path(), "-e", exp, in, out});
    EXPECT_EQ(r.out, banner + weapon_stats().text() + pooler_line);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(read_file(out), weapon_header() + weapon_rows());
    EXPECT_EQ(read_file(exp), text_mode(weapon_export("YES")));
}

// -q acts on two outputs: the table starts directly with its first row, and the export says HEADER
// = NO. The rows themselves must not change.
TEST_F(conversion_cli, quiet_run_writes_no_header_and_exports_header_off)
{
    std::string in = dir.write("in.dat", weapon_records().b);
    std::string out = dir.file("out.txt");
    std::string exp = dir.file("out.ddf");
    program_result r = run({in, out, "-q", "-e", exp, "-d", full_example_path()});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(read_file(out), weapon_rows());
    EXPECT_EQ(read_file(exp), text_mode(weapon_export("NO")));
}

// The first export already holds the widened SOFT of set_ids. Converting with it must need no
// further change, so the second table and the second export equal the first ones.
TEST_F(conversion_cli, exported_definition_converts_the_same_file_to_the_same_table)
{
    std::string in = dir.write("in.dat", weapon_records().b);
    std::string exp = dir.file("once.ddf");
    // A failed run must stop the test here, since the comparisons below read the files these two
    // runs write.
    ASSERT_EQ(run({"-d", full_example_path(), "-e", exp, in, dir.file("once.txt")}).exit_code, 0);
    std::string exp2 = dir.file("twice.ddf");
    ASSERT_EQ(run({"-d", exp, "-e", exp2, in, dir.file("twice.txt")}).exit_code, 0);
    EXPECT_EQ(read_file(dir.file("twice.txt")), read_file(dir.file("once.txt")));
    EXPECT_EQ(read_file(exp2), read_file(exp));
}

TEST_F(conversion_cli, settings_change_separator_record_count_and_count_columns)
{
    // With RECCNT = 2 the number of records comes from the definition, so the data has no count
    // word and its first byte is already n of the first record. The two CNT_OUT settings drop the
    // count columns of m and p, while n stays, being an ordinary field.
    std::string def = ddf("FS = \" | \";\nRECCNT = 2;\nMTXCNT_OUT = NO;\nMATCNT_OUT = NO;\n"
                          "{\n UCHAR n;\n ASCF s[n];\n MTX m;\n MAT p;\n HEX h;\n}\n");
    dat_bytes d;
    // Record 0 has two strings, one mesh, no texture and one pair. Record 1 has no string, no
    // mesh, one texture and no pair. Each column is thus filled in at least one row, and 255 in
    // the HEX field shows as FF.
    d.u8(2).ascf("x").ascf("y").u32(1).unicode("me").u32(0).u32(1).i32(5).i32(6).u32(255);
    d.u8(0).u32(0).u32(1).unicode("tx").u32(0).u32(0);
    d.u32(0xDEAD);  // beyond the second record: never read
    std::string in = dir.write("in.dat", d.b);
    std::string out = dir.file("out.txt");
    std::string exp = dir.file("out.ddf");
    program_result r = run({"-d", def, "-e", exp, in, out});
    stats s;
    // The definition sets no soft limits, so the widths come from the data: the export below gains
    // SOFT = 2 for s, and 1 for the meshes, textures and pairs.
    s.reg = 2;
    s.mesh = 1;
    s.tex = 1;
    s.mat = 1;
    s.ascf = 1;
    s.uni = 2;
    s.wide = 2;
    // The counted ASCF field takes 1024 buffers of 64 KiB: 16 blocks more.
    EXPECT_EQ(r.out, banner + s.text() + "Total allocated by pooler: 71307264\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(read_file(out), "n | s[0] | s[1] | m_m[0] | m_t[0] | p_m[0]_id | p_m[0]_cnt | h\n"
                              "2 | x | y | me |  | 5 | 6 | FF\n"
                              "0 |  |  |  | tx |  |  | 0\n");
    EXPECT_EQ(read_file(exp), text_mode("FS = \" | \";\nRECCNT = 2;\nHEADER = YES;\nMTXCNT_OUT = NO;\n"
                                        "MATCNT_OUT = NO;\nORD_IGNORE = NO;\n\n{\n\tUCHAR n;\n\tASCF s[n];\n"
                                        "\t\tSOFT = 2;\n\tMTX m;\n\t\tSOFTT = 1;\n\t\tSOFTM = 1;\n\tMAT p;\n"
                                        "\t\tSOFTM = 1;\n\tHEX h;\n}\n"));
}

TEST_F(conversion_cli, long_strings_are_truncated_with_a_line_each)
{
    std::string def = ddf("{\n UNICODE u;\n ASCF a;\n UINT tail;\n}\n");
    dat_bytes d;
    // The length before a UNICODE text counts bytes, not characters: 1500 units of two bytes are
    // 3000.
    d.u32(1).u32(3000);
    for (int i = 0; i < 1500; ++i)
        d.units({'u'});
    // The 9 after the strings proves that truncation only shortens what is kept. The reader must
    // still pass over the remaining 477 units and 4465 bytes, or tail would be read from the
    // middle of a string.
    d.compact(70000).raw(std::string(70000, 'a')).u32(9);
    std::string in = dir.write("in.dat", d.b);
    std::string out = dir.file("out.txt");
    program_result r = run({"-d", def, in, out});
    stats s;
    // The statistics give the lengths after truncation: 65535 of 70000 characters and 1023 of
    // 1500.
    s.ascf = 65535;
    s.uni = 1023;
    s.wide = 1;
    EXPECT_EQ(r.out, banner +
                         "Found too large unicode string. Truncating.\nFound too large ASCF string. Truncating.\n" +
                         s.text() + pooler_line);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(read_file(out), "u\ta\ttail\n" + std::string(1023, 'u') + "\t" + std::string(65535, 'a') + "\t9\n");
}

TEST_F(conversion_cli, zero_or_negative_record_count_gives_only_the_header)
{
    std::string def = ddf("{\n UINT id;\n UNICODE name;\n}\n");
    for (std::int32_t count : {0, -5}) {
        // The 7 after the count could be read as an id, so a count of 0 or -5 that let a record
        // through would show up in the table or as a scan error.
        std::string in = dir.write("in.dat", dat_bytes().i32(count).u32(7).b);
        std::string out = dir.file("out.txt");
        program_result r = run({"-d", def, in, out});
        EXPECT_EQ(r.out, banner + stats().text() + pooler_line);
        EXPECT_EQ(read_file(out), "id\tname\n");
        // The quiet run writes to the same path, so the empty file also shows that the header from
        // the run before is gone.
        ASSERT_EQ(run({"-q", "-d", def, in, out}).exit_code, 0);
        EXPECT_EQ(read_file(out), "");  // the file exists, empty
    }
}

TEST_F(conversion_cli, an_existing_output_is_replaced_on_success)
{
    std::string def = ddf("{\n UINT id;\n}\n");
    std::string in = dir.write("in.dat", dat_bytes().u32(1).u32(42).b);
    // The old content is far longer than the new table of 6 bytes, so writing over it in place
    // without cutting it off would leave a tail of 'o' behind.
    std::string out = dir.write("out.txt", std::string(5000, 'o'));
    ASSERT_EQ(run({"-d", def, in, out}).exit_code, 0);
    EXPECT_EQ(read_file(out), "id\n42\n");
}

// A definition whose second field is a 32-bit number, so the scan-error
// report shows a meaningful id.
const char* const keyed_ddf = "{\n UINT id;\n UINT key;\n UCHAR n;\n UINT v[n];\n MTX m;\n MAT p;\n ASCF s;\n}\n";

// One damaged DAT file for keyed_ddf. The label is added to each failed check, because the cases
// run in a loop inside a single test.
struct failure_case {
    const char* what;
    dat_bytes data;
    std::string messages;  // between the banner and the pooler report
};

std::vector<failure_case> scan_failures()
{
    // Appends one complete record: id, key, one element of v, no meshes, no textures, no pairs and
    // a short string. The count word at the start of the file is left to the caller.
    auto good = [](dat_bytes& d, std::uint32_t key) { d.u32(1).u32(key).u8(1).u32(5).u32(0).u32(0).u32(0).ascf("ok"); };
    std::vector<failure_case> cases;
    {
        dat_bytes d;
        d.u32(2);
        good(d, 0xAB);
        // No names follow the count of 9. The expected message is about the count, not the end of
        // the file, so the count has to be checked before any name is read. Records and fields are
        // numbered from 0, and the number after the slash is the last index, not the total.
        d.u32(2).u32(0xCD).u8(0).u32(9);
        cases.push_back({"nine mesh names", d,
                         "Read CNT in MESHTEX field 'm' too high.\n"
                         "File scan error:\n  record: 1 (id: CDh) / 1\n  field: 4 / 6 (name: m)\n\n"});
    }
    {
        dat_bytes d;
        // As with the meshes, the data ends right after the count, so 129 must be refused before
        // the first pair is read.
        d.u32(1).u32(1).u32(0x10).u8(0).u32(0).u32(0).u32(129);
        cases.push_back({"129 pairs", d,
                         "Read CNT in MAT field 'p' too high.\n"
                         "File scan error:\n  record: 0 (id: 10h) / 0\n  field: 5 / 6 (name: p)\n\n"});
    }
    {
        // The record that fails has not read its key yet: the id is the
        // previous record's.
        dat_bytes d;
        d.u32(3);
        good(d, 0x11);
        good(d, 0x22);
        cases.push_back({"fewer records than counted", d,
                         "File scan error:\n  record: 2 (id: 22h) / 2\n  field: 0 / 6 (name: id)\n\n"});
    }
    {
        dat_bytes d;
        // The length promises 20 bytes and only 5 are there. A string that runs past the end gets
        // a message of its own before the scan error; a number cut off by the end, as in the next
        // case, gets only the scan error.
        d.u32(1).u32(1).u32(0x5).u8(0).u32(0).u32(0).u32(0).compact(20).raw("short");
        cases.push_back({"string past the end", d,
                         "Field 's' runs past the end of the DAT file.\n"
                         "File scan error:\n  record: 0 (id: 5h) / 0\n  field: 6 / 6 (name: s)\n\n"});
    }
    {
        dat_bytes d;
        // n asks for three elements and the data holds two. The key has all bits set to show that
        // the id is printed as an unsigned hex number.
        d.u32(1).u32(1).u32(0xFFFFFFFF).u8(3).u32(1).u32(2);
        cases.push_back(
            {"short fixed read", d, "File scan error:\n  record: 0 (id: FFFFFFFFh) / 0\n  field: 3 / 6 (name: v)\n\n"});
    }
    return cases;
}

TEST_F(conversion_cli, scan_failures_report_and_leave_no_output)
{
    std::string def = ddf(keyed_ddf);
    for (const failure_case& c : scan_failures()) {
        std::string in = dir.write("in.dat", c.data.b);
        std::string out = dir.file("out.txt");
        // An export is requested too, because a failed scan must write neither the table nor the
        // definition.
        program_result r = run({"-d", def, "-e", dir.file("x.ddf"), in, out});
        EXPECT_EQ(r.out, banner + c.messages + pooler_line) << c.what;
        // The driver returns -1 on failure, and the process status keeps its low eight bits: 255.
        EXPECT_EQ(r.exit_code, 255) << c.what;
        EXPECT_FALSE(test_support::file_exists(out)) << c.what;
        EXPECT_FALSE(test_support::file_exists(dir.file("x.ddf"))) << c.what;
    }
}

TEST_F(conversion_cli, scan_failures_leave_an_existing_output_untouched)
{
    std::string def = ddf(keyed_ddf);
    const std::string old = "previous table\n";
    for (const failure_case& c : scan_failures()) {
        std::string in = dir.write("in.dat", c.data.b);
        std::string out = dir.write("out.txt", old);
        EXPECT_EQ(run({"-d", def, in, out}).exit_code, 255) << c.what;
        EXPECT_EQ(read_file(out), old) << c.what;
    }
}

// Texts holding a stand-in of tab, line feed or carriage return (8-bit 0xBB,
// 0xAC, 0xAB or those UTF-16 units) would put a raw one into a cell and break
// the row. Such a conversion writes nothing; a stand-in in a text the table
// does not show is harmless.
const char* const texts_ddf = "{\n UINT id;\n UINT key;\n ASCF a;\n UNICODE u;\n MTX m;\n ASCF hidden;\n"
                              "\t\tORD = OFF;\n}\n";

// One text placed in the second of two records. The function has to write all four fields after
// the key, in definition order, or the record would fail for being too short instead of for its
// text.
struct text_case {
    const char* what;
    std::function<void(dat_bytes&)> texts;  // a, u, m and hidden of record 1
    const char* message;                    // empty: the conversion succeeds
    const char* row;                        // record 1's row when it does
};

TEST_F(conversion_cli, a_text_that_would_break_its_row_fails_the_conversion)
{
    std::string def = ddf(texts_ddf);
    // The id is 1 in both records; they are told apart by the key, which is what the error report
    // prints as the id (0xCD as CDh).
    auto record = [](dat_bytes& d, std::uint32_t key, const std::function<void(dat_bytes&)>& texts) {
        d.u32(1).u32(key);
        texts(d);
    };
    // The first record is faultless, so a failure in the second comes after a row that could
    // already have been written. Its texture also fills the m_t[0] column in the cases that
    // succeed.
    auto plain = [](dat_bytes& d) { d.ascf("ok").unicode("ok").u32(0).u32(1).unicode("t").ascf("h"); };
    const text_case cases[] = {
        {"8-bit ASCF", [](dat_bytes& d) { d.ascf("x\xBBy").unicode("ok").u32(0).u32(0).ascf(""); },
         "A text holds the character 0xBB, which the table would show as a tab; no table is written.\n"
         "  record: 1 (id: CDh) / 1\n  field: 2 / 5 (name: a)\n\n",
         ""},
        {"UTF-16 ASCF",
         [](dat_bytes& d) {
             // In the ASCF length byte 0x80 marks UTF-16 and the rest is the number of units: 0x83
             // is three units, including the closing NUL.
             d.u8(0x83).units({'x', 0xAC, 0}).unicode("ok").u32(0).u32(0).ascf("");
         },
         "A text holds the character 0xAC, which the table would show as a line feed; no table is written.\n"
         "  record: 1 (id: CDh) / 1\n  field: 2 / 5 (name: a)\n\n",
         ""},
        {"UNICODE", [](dat_bytes& d) { d.ascf("ok").unicode_units({0xAB}).u32(0).u32(0).ascf(""); },
         "A text holds the character 0xAB, which the table would show as a carriage return; no table is "
         "written.\n  record: 1 (id: CDh) / 1\n  field: 3 / 5 (name: u)\n\n",
         ""},
        {"MTX texture name",
         [](dat_bytes& d) {
             d.ascf("ok").unicode("ok").u32(0).u32(1).unicode_units({'t', 0xBB}).ascf("");
         },
         "A text holds the character 0xBB, which the table would show as a tab; no table is written.\n"
         "  record: 1 (id: CDh) / 1\n  field: 4 / 5 (name: m)\n\n",
         ""},
        {"hidden field", [](dat_bytes& d) { d.ascf("ok").unicode("ok").u32(0).u32(0).ascf("\xBB\xAC\xAB"); }, "",
         "1\t205\tok\tok\t0\t\t0\t\n"},
        {"after the text's NUL",
         [](dat_bytes& d) {
             // The text ends at its NUL, so the cell shows just "o" and the 0xBB after it never
             // reaches the table.
             d.ascf("ok").unicode_units({'o', 0, 0xBB}).u32(0).u32(0).ascf("");
         },
         "", "1\t205\tok\to\t0\t\t0\t\n"},
    };
    const std::string old_table = "previous table\n";
    // All cases share one directory. A successful case leaves its out.ddf there, which a failing
    // case would then find and report, so the successful ones have to stay at the end of the list.
    for (const text_case& c : cases) {
        dat_bytes d;
        d.u32(2);
        record(d, 0xAB, plain);
        record(d, 0xCD, c.texts);
        std::string in = dir.write("in.dat", d.b);
        std::string out = dir.write("out.txt", old_table);
        std::string exp = dir.file("out.ddf");
        program_result r = run({"-d", def, "-e", exp, in, out});
        // The input must come through unchanged whether the conversion succeeds or fails.
        EXPECT_EQ(read_file(in), d.b) << c.what;
        if (*c.message == '\0') {
            EXPECT_EQ(r.exit_code, 0) << c.what << r.out;
            // The keys appear in decimal here: 0xAB is 171 and 0xCD is 205. A row without a
            // texture ends with a tab, because its last cell is empty.
            EXPECT_EQ(read_file(out), "id\tkey\ta\tu\tm_cntm\tm_m[0]\tm_cntt\tm_t[0]\n"
                                      "1\t171\tok\tok\t0\t\t1\tt\n" +
                                          std::string(c.row))
                << c.what;
            continue;
        }
        EXPECT_EQ(r.out, banner + c.message + pooler_line) << c.what;
        EXPECT_EQ(r.exit_code, 255) << c.what;
        EXPECT_EQ(read_file(out), old_table) << c.what;
        EXPECT_FALSE(test_support::file_exists(exp)) << c.what;
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            left.push_back(e.path().filename().string());
        // The order of a directory listing is unspecified, so the names are sorted before they are
        // compared. The exact list also catches temporary files of the failed run.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"in.dat", "out.txt", "t.ddf"})) << c.what;
    }
}

TEST_F(conversion_cli, a_counting_field_above_1024_fails_the_record)
{
    std::string def = ddf("{\n INT n;\n UINT key;\n UINT v[n];\n}\n");
    // n is read without complaint; the refusal comes at v, field 2, which needs it as a count. By
    // then the key has been read, so the report can show BEEFh, and the signed n is printed as -1.
    std::string in = dir.write("in.dat", dat_bytes().u32(1).i32(-1).u32(0xBEEF).b);
    program_result r = run({"-d", def, in, dir.file("out.txt")});
    EXPECT_EQ(r.out, banner +
                         "Counting field 'n' referenced by 'v' is inappropriate (-1).\n"
                         "File scan error:\n  record: 0 (id: BEEFh) / 0\n  field: 2 / 2 (name: v)\n\n" +
                         pooler_line);
    EXPECT_EQ(r.exit_code, 255);
}

TEST_F(conversion_cli, the_report_shows_id_zero_when_the_second_field_is_no_number)
{
    std::string def = ddf("{\n UINT id;\n UNICODE name;\n UINT v;\n}\n");
    // The data ends before v. The second field was read but is a text, so there is no number to
    // show as the id.
    std::string in = dir.write("in.dat", dat_bytes().u32(1).u32(4).unicode("ab").b);
    program_result r = run({"-d", def, in, dir.file("out.txt")});
    EXPECT_EQ(r.out, banner + "File scan error:\n  record: 0 (id: 0h) / 0\n  field: 2 / 2 (name: v)\n\n" + pooler_line);
}

TEST_F(conversion_cli, input_shorter_than_the_count_word_fails)
{
    std::string def = ddf("{\n UINT id;\n}\n");
    // The explicit length is needed because the second byte is zero and would end a plain C string
    // after one byte.
    std::string in = dir.write("in.dat", std::string("\x01\x00", 2));
    std::string out = dir.file("out.txt");
    program_result r = run({"-d", def, in, out});
    // The run stops before any record is begun, so no "File scan error" block is expected.
    EXPECT_EQ(r.out, banner + "DAT file '" + in + "' is too short to hold its record count.\n" + pooler_line);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_FALSE(test_support::file_exists(out));
}

TEST_F(conversion_cli, files_that_cannot_be_opened)
{
    std::string def = ddf("{\n UINT id;\n}\n");
    std::string missing = dir.file("missing.dat");
    std::string out = dir.file("out.txt");
    program_result r = run({"-d", def, missing, out});
    EXPECT_EQ(r.out, banner + "Cannot open DAT file '" + missing + "'.\n" + pooler_line);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_FALSE(test_support::file_exists(out));

    // A count of 0 makes a valid input, so the two runs below can fail only because of the output
    // path.
    std::string in = dir.write("in.dat", dat_bytes().u32(0).b);
    std::string nowhere = dir.file("no/such/dir/out.txt");
    r = run({"-d", def, in, nowhere});
    // A missing directory gives two messages: the system's reason for the directory first, then
    // the output file's name. The reason comes from strerror because its wording depends on the
    // platform.
    EXPECT_EQ(r.out, banner + "Cannot create a file in directory '" + dir.file("no/such/dir") + "' (" +
                         std::strerror(ENOENT) + ").\nCannot open output file '" + nowhere + "'.\n" + pooler_line);
    EXPECT_EQ(r.exit_code, 255);

    // Here the output path is itself an existing directory. Its parent exists, so only the line
    // about the output file is expected.
    r = run({"-d", def, in, dir.path()});
    EXPECT_EQ(r.out, banner + "Cannot open output file '" + dir.path() + "'.\n" + pooler_line);
}

TEST_F(conversion_cli, an_export_that_cannot_be_opened_keeps_the_success)
{
    std::string def = ddf("{\n UINT id;\n}\n");
    std::string in = dir.write("in.dat", dat_bytes().u32(1).u32(3).b);
    std::string out = dir.file("out.txt");
    std::string exp = dir.file("no/dir/x.ddf");
    program_result r = run({"-d", def, "-e", exp, in, out});
    // The export's messages come after the statistics, when the conversion is already done. That
    // is why the table stays and the status is 0, while an output that cannot be opened ends the
    // run with 255 and no statistics.
    EXPECT_EQ(r.out, banner + stats().text() + "Cannot create a file in directory '" + dir.file("no/dir") + "' (" +
                         std::strerror(ENOENT) + ").\nCannot open export file '" + exp + "'.\n" + pooler_line);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(read_file(out), "id\n3\n");
}

TEST_F(conversion_cli, a_failed_run_leaves_no_temporary_file_behind)
{
    std::string def = ddf(keyed_ddf);
    // Five records are counted and none follows, so each run fails at the first field of the first
    // record.
    std::string in = dir.write("in.dat", dat_bytes().u32(5).b);
    ASSERT_EQ(run({"-d", def, in, dir.file("out.txt")}).exit_code, 255);
    // The second run uses the same output name, so that a temporary file left by either run would
    // raise the number of entries.
    ASSERT_EQ(run({"-d", def, in, dir.file("out.txt")}).exit_code, 255);
    // Only what the test wrote remains: t.ddf and in.dat.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 2);
}

}  // namespace
