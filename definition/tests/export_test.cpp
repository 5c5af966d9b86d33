// The definition export: the exact text of a full example, the escapes of FS,
// the flag words, the property lines of each kind of field, the SKIPIF forms,
// and the export file itself.
#include "definition_export.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "field_table.h"
#include "messages.h"
#include "platform.h"
#include "run.h"
#include "scratch_dir.h"

namespace {

// Builds field tables by hand and checks the exact text that the export makes from them. The
// fixture clears the table of a run of its own and captures the messages, then a test appends
// fields with add and hangs lists and entries on them. Conditions and counts name other fields by
// table index, so the order of the add calls decides what is printed. Most tests compare the
// string from definition_export_text, while the last ones go through export_definition and look at
// the file and at the captured messages.
constexpr std::int32_t all_lo = -2147483647 - 1;
// With all_lo this spans the whole 32-bit range, and an entry with both as index bounds covers
// every element and exports without an index part. The low end is written as a subtraction because
// 2147483648 does not fit an int literal that is then negated.
constexpr std::int32_t all_hi = 2147483647;

class export_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings left by this clear are the ones the first example expects in its head
        // lines.
        ddf::clear_field_table(r.field_table);
        ddf::capture_messages(r.messages, &cap);
    }
    // The run holds a pointer to cap, and cap is declared last and so destroyed first. Detaching
    // here keeps the run from pointing at a dead object.
    void TearDown() override { ddf::capture_messages(r.messages, nullptr); }

    // A cntby of 0 or more makes a counted field and count is then ignored. For example
    // ("set_ids", -1, 4) gives fixed_count -1, cntby 4 and soft 1, while ("flags", 4) gives
    // fixed_count 4, cntby -1 and soft 4. The returned reference is the table's own element, so a
    // test can change it afterwards.
    ddf::field_def& add(ddf::field_type type, const char* name, std::int32_t count = 1, std::int32_t cntby = -1)
    {
        ddf::field_def& f = r.field_table.fields[r.field_table.count];
        f.index = r.field_table.count;
        std::snprintf(f.name, sizeof f.name, "%s", name);
        f.type = type;
        f.fixed_count = cntby >= 0 ? -1 : count;
        f.cntby = cntby;
        f.soft = cntby >= 0 ? 1 : count;  // as the disassembler's set-up settles it
        f.softm = f.softt = -1;
        // Not the same as -1: an unset ord writes no line, a negative one writes ORD = OFF.
        f.ord = ddf::ord_unset;
        ++r.field_table.count;
        return f;
    }
    // Each call opens a new list, so two calls give two ENBBY lines. The first number of a slot is
    // the table index of the enabling field. Nothing here checks the limits on lists and slots.
    void enbby(ddf::field_def& f, std::initializer_list<ddf::enbby_slot> slots)
    {
        ddf::enbby_list& list = f.enbby[f.enbby_count++];
        for (const ddf::enbby_slot& s : slots)
            list.slots[list.slot_count++] = s;
    }
    void skip(ddf::field_def& f, std::int32_t lo_index, std::int32_t hi_index, std::int32_t lo, std::int32_t hi)
    {
        ddf::skipif_entry& e = f.skipif[f.skipif_count++];
        // Both cells are emptied first, then the integer member is set; the entry itself does not
        // record which member is in use.
        e = {lo_index, hi_index, {}, {}};
        e.lo_value.i = lo;
        e.hi_value.i = hi;
    }
    // Fills the float member of the same cells. Use it on FLOAT fields, since the field's type is
    // what tells how a cell is to be read.
    void skip_float(ddf::field_def& f, std::int32_t lo_index, std::int32_t hi_index, float lo, float hi)
    {
        ddf::skipif_entry& e = f.skipif[f.skipif_count++];
        e = {lo_index, hi_index, {}, {}};
        e.lo_value.f = lo;
        e.hi_value.f = hi;
    }
    // The field lines of the export, without the settings before them.
    std::string fields_text()
    {
        std::string t = ddf::definition_export_text(r);
        // Skips the opening brace and its newline, so the result starts with the tab of the first
        // field and still ends with the closing brace line.
        return t.substr(t.find("{\n") + 2);
    }

    // Must stay before r, because members are initialised in the order of their declaration and r
    // refers to the object made here.
    std::unique_ptr<ddf::run> owned_run = std::make_unique<ddf::run>();
    ddf::run& r = *owned_run;
    ddf::message_capture cap;
};

TEST_F(export_test, weapon_table_example)
{
    add(ddf::T_UINT, "id").ord = 0;
    add(ddf::T_ASCF, "name");
    add(ddf::T_UINT, "grade");
    add(ddf::T_UCHAR, "flags", 4);
    add(ddf::T_UINT, "set_count");
    add(ddf::T_UINT, "set_ids", -1, 4).soft = 3;
    ddf::field_def& bonus = add(ddf::T_UINT, "bonus");
    // Index 2 is grade and index 4 is set_count, so these slots print as (grade, 2) and
    // (set_count, 0) in one list.
    enbby(bonus, {{2, 2}, {4, 0}});
    enbby(bonus, {{2, 3}});
    skip_float(add(ddf::T_FLOAT, "weight"), all_lo, all_hi, 0.0f, 0.0f);
    ddf::field_def& stats = add(ddf::T_INT, "stats", 8);
    // Equal bounds print as one number and unequal ones as a range: 0 to 3 holding -1 gives (0 ..
    // 3, -1), and the entry below gives (5, 0 .. 10). Both share one SKIPIF line.
    skip(stats, 0, 3, -1, -1);
    skip(stats, 5, 5, 0, 10);
    ddf::field_def& model = add(ddf::T_MTX, "model");
    // Set in the opposite order to the output, where SOFTT comes before SOFTM.
    model.softm = 2;
    model.softt = 4;
    add(ddf::T_MAT, "mats").softm = 16;
    add(ddf::T_CNTR, "extra");
    add(ddf::T_UNICODE, "desc").ord = 99;

    // No setting was touched, so the head shows the defaults. Properties are indented by one more
    // tab than their field.
    EXPECT_EQ(ddf::definition_export_text(r), "FS = \"\\t\";\n"
                                              "RECCNT = OFF;\n"
                                              "HEADER = YES;\n"
                                              "MTXCNT_OUT = YES;\n"
                                              "MATCNT_OUT = YES;\n"
                                              "ORD_IGNORE = NO;\n"
                                              "\n"
                                              "{\n"
                                              "\tUINT id;\n"
                                              "\t\tORD = 0;\n"
                                              "\tASCF name;\n"
                                              "\tUINT grade;\n"
                                              "\tUCHAR flags[4];\n"
                                              "\tUINT set_count;\n"
                                              "\tUINT set_ids[set_count];\n"
                                              "\t\tSOFT = 3;\n"
                                              "\tUINT bonus;\n"
                                              "\t\tENBBY = [(grade, 2), (set_count, 0)];\n"
                                              "\t\tENBBY = [(grade, 3)];\n"
                                              "\tFLOAT weight;\n"
                                              "\t\tSKIPIF = [(0.000)];\n"
                                              "\tINT stats[8];\n"
                                              "\t\tSKIPIF = [(0 .. 3, -1),(5, 0 .. 10)];\n"
                                              "\tMTX model;\n"
                                              "\t\tSOFTT = 4;\n"
                                              "\t\tSOFTM = 2;\n"
                                              "\tMAT mats;\n"
                                              "\t\tSOFTM = 16;\n"
                                              "\tCNTR extra;\n"
                                              "\tUNICODE desc;\n"
                                              "\t\tORD = 99;\n"
                                              "}\n");
}

// One value for RECCNT and one shared by the four flag settings, with the text each must give.
struct settings_case {
    std::int32_t reccnt;
    std::int32_t flag;
    const char* reccnt_line;
    const char* flag_word;
};

TEST_F(export_test, settings_are_all_written_with_their_flag_words)
{
    // Any negative RECCNT is OFF. For flags 0 is NO, a negative number is OFF and other values
    // count as YES, hence the row with 5.
    const settings_case cases[] = {
        {-1, 1, "RECCNT = OFF;", "YES"},
        {-7, 0, "RECCNT = OFF;", "NO"},
        {12, -1, "RECCNT = 12;", "OFF"},
        {1, 5, "RECCNT = 1;", "YES"},
    };
    add(ddf::T_UINT, "x");
    // The loop changes settings alone, so the single field x stays the same in each expected text.
    for (const settings_case& c : cases) {
        ddf::definition_settings& s = r.field_table.settings;
        s.reccnt = c.reccnt;
        s.header = s.mtxcnt_out = s.matcnt_out = s.ord_ignore = c.flag;
        std::string w = c.flag_word;
        EXPECT_EQ(ddf::definition_export_text(r), "FS = \"\\t\";\n" + std::string(c.reccnt_line) + "\nHEADER = " + w +
                                                      ";\nMTXCNT_OUT = " + w + ";\nMATCNT_OUT = " + w +
                                                      ";\nORD_IGNORE = " + w + ";\n\n{\n\tUINT x;\n}\n");
    }
}

TEST_F(export_test, fs_escapes_what_the_scanner_would_read_otherwise)
{
    // The bytes are a, tab, quote, b, backslash, c, carriage return, d and semicolon.
    std::snprintf(r.field_table.settings.fs, sizeof r.field_table.settings.fs, "%s", "a\t\"b\\c\rd;");
    std::string t = ddf::definition_export_text(r);
    // Tab becomes backslash and t; quote, backslash and carriage return get a backslash in front
    // and stay themselves. The semicolon needs nothing inside the quotes. Cutting at the first
    // newline works because the carriage return is another byte.
    EXPECT_EQ(t.substr(0, t.find('\n')), "FS = \"a\\t\\\"b\\\\c\\\rd;\";");
}

TEST_F(export_test, counts_and_soft_lines_by_kind_of_field)
{
    add(ddf::T_UCHAR, "n");
    add(ddf::T_UINT, "one");               // count 1: no brackets
    add(ddf::T_UINT, "fixed", 5);          // SOFT equal to the count: no SOFT line
    add(ddf::T_UINT, "wide", 5).soft = 9;  // more columns than elements: SOFT travels
    add(ddf::T_UINT, "single").soft = 3;
    // Counted by index 0, which is n, so the brackets hold that field's name.
    add(ddf::T_ASCF, "counted", -1, 0).soft = 7;
    ddf::field_def& unset = add(ddf::T_UINT, "unset", -1, 0);
    unset.soft = -1;  // nothing to write
    ddf::field_def& m = add(ddf::T_MTX, "m");
    // A SOFTM of 1 is still written; it is not taken for a default.
    m.softm = 1;
    m.softt = 8;
    ddf::field_def& mat = add(ddf::T_MAT, "mat");
    mat.softm = 128;
    mat.softt = 3;                        // no meaning for MAT
    add(ddf::T_UINT, "other").softm = 4;  // no meaning for UINT
    EXPECT_EQ(fields_text(), "\tUCHAR n;\n"
                             "\tUINT one;\n"
                             "\tUINT fixed[5];\n"
                             "\tUINT wide[5];\n"
                             "\t\tSOFT = 9;\n"
                             "\tUINT single;\n"
                             "\t\tSOFT = 3;\n"
                             "\tASCF counted[n];\n"
                             "\t\tSOFT = 7;\n"
                             "\tUINT unset[n];\n"
                             "\tMTX m;\n"
                             "\t\tSOFTT = 8;\n"
                             "\t\tSOFTM = 1;\n"
                             "\tMAT mat;\n"
                             "\t\tSOFTM = 128;\n"
                             "\tUINT other;\n"
                             "}\n");
}

TEST_F(export_test, ord_lines)
{
    add(ddf::T_UINT, "a").ord = -1;
    add(ddf::T_UINT, "b").ord = -300;
    // One below the largest 32-bit value, and still printed as a number.
    add(ddf::T_UINT, "c").ord = 2147483646;
    add(ddf::T_UINT, "d");
    EXPECT_EQ(fields_text(), "\tUINT a;\n\t\tORD = OFF;\n"
                             "\tUINT b;\n\t\tORD = OFF;\n"
                             "\tUINT c;\n\t\tORD = 2147483646;\n"
                             "\tUINT d;\n"
                             "}\n");
}

struct skip_case {
    // Inclusive bounds, first of the element index and then of the value.
    std::int32_t lo_index, hi_index, lo, hi;
    const char* text;
};

TEST_F(export_test, skipif_index_parts)
{
    const skip_case cases[] = {
        {all_lo, all_hi, 4, 4, "(4)"},
        {0, all_hi, 4, 4, "(4)"},  // covers every element just the same
        {3, 3, -2, -2, "(3, -2)"},
        {1, 6, -9, 9, "(1 .. 6, -9 .. 9)"},
        // Ranges that cover only some elements keep their bounds, so the
        // export reads back to the same entry.
        {5, all_hi, 0, 0, "(5 .. 2147483647, 0)"},
        {all_lo, 3, 0, 0, "(-2147483648 .. 3, 0)"},
    };
    for (const skip_case& c : cases) {
        // Starts each case from an empty table, so v is its only field and no entry of the case
        // before remains.
        ddf::clear_field_table(r.field_table);
        skip(add(ddf::T_INT, "v", 8), c.lo_index, c.hi_index, c.lo, c.hi);
        EXPECT_EQ(fields_text(), "\tINT v[8];\n\t\tSKIPIF = [" + std::string(c.text) + "];\n}\n") << c.text;
    }
}

TEST_F(export_test, skipif_float_bounds_have_three_decimals)
{
    ddf::field_def& f = add(ddf::T_FLOAT, "f", 2);
    // 0.0004 rounds to 0.000 in the text, so a bound this small does not survive an export.
    skip_float(f, all_lo, all_hi, 0.0004f, 0.0004f);
    skip_float(f, 1, 1, -1.5f, 2.25f);
    EXPECT_EQ(fields_text(), "\tFLOAT f[2];\n\t\tSKIPIF = [(0.000),(1, -1.500 .. 2.250)];\n}\n");
}

TEST_F(export_test, export_file_is_the_text_in_text_mode)
{
    test_support::scratch_dir dir;
    add(ddf::T_UINT, "x");
    std::string path = dir.file("out.ddf");
    // The old content is longer than the new, so a file written over without being cut would show
    // a leftover tail.
    ASSERT_TRUE(test_support::write_file(path, "old content that is longer than the export will be, surely"));
    ddf::export_definition(r, path.c_str());
    std::string expect = ddf::definition_export_text(r);
    std::string with_line_ends;
    // The expected bytes are built by hand from the text, with each newline turned into the
    // platform's line end.
    for (char c : expect) {
        if (c == '\n')
            with_line_ends += platform::text_line_end;
        else
            with_line_ends += c;
    }
    EXPECT_EQ(test_support::read_file(path), with_line_ends);
    EXPECT_EQ(cap.out, "");
}

// An export file that already holds the text is kept as it stands (its old
// stamp shows that it was not written again); one that differs in a byte, or
// holds a byte more or less, is replaced.
TEST_F(export_test, export_over_the_same_text_keeps_the_file)
{
    test_support::scratch_dir dir;
    add(ddf::T_UINT, "x");
    const std::string path = dir.file("out.ddf");
    const std::string text = ddf::definition_export_file(r);
    std::string changed = text;
    // Flips the lowest bit of the middle byte. The length stays equal, so the difference can be
    // found only by comparing contents.
    changed[text.size() / 2] ^= 1;
    struct old_file {
        const char* name;
        std::string bytes;
        bool kept;
    };
    for (const old_file& c : {old_file{"the same", text, true}, old_file{"one byte differs", changed, false},
                              old_file{"a byte more", text + "x", false},
                              old_file{"a byte less", text.substr(0, text.size() - 1), false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test_support::write_file(path, c.bytes));
        // A stamp a day old makes a rewrite visible. With a fresh stamp, a rewrite within the
        // clock's step could look like no write at all.
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
        // As the file system keeps it (Windows in steps of 100 ns).
        const auto old_stamp = std::filesystem::last_write_time(path);
        ddf::export_definition(r, path.c_str());
        EXPECT_EQ(test_support::read_file(path), text);
        // Content alone cannot tell a kept file from a rewritten one, since it is right in both
        // cases; the stamp decides.
        EXPECT_EQ(std::filesystem::last_write_time(path) == old_stamp, c.kept);
        EXPECT_EQ(cap.out, "");
    }
}

TEST_F(export_test, export_that_cannot_be_opened_prints_its_message)
{
    test_support::scratch_dir dir;
    add(ddf::T_UINT, "x");
    // The directory is never made, so opening fails with ENOENT and two messages follow, first the
    // directory's and then the file's.
    std::string path = dir.file("missing/out.ddf");
    ddf::export_definition(r, path.c_str());
    EXPECT_EQ(cap.out, "Cannot create a file in directory '" + dir.file("missing") + "' (" + std::strerror(ENOENT) +
                           ").\nCannot open export file '" + path + "'.\n");
    EXPECT_FALSE(test_support::file_exists(path));

    // Empties the capture so that the last check sees only what the call with a null path prints,
    // which is nothing.
    cap.out.clear();
    ddf::export_definition(r, nullptr);
    EXPECT_EQ(cap.out, "");
}

}  // namespace
