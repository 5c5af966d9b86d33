// Tests of definition loading: the context line of each failing step after
// the step's own message, a fresh table for every load, both file modes, and
// the definition file closed whatever happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ddf_test_util.h"
#include "definition_loader.h"
#include "scratch_dir.h"

namespace {

using namespace ddf;

// Definitions are written to a scratch directory and loaded into the run that pooler_fixture
// creates for each test. The load helper returns the result code with both captured message
// streams, and tests then compare these or look at r.field_table, which keeps what the last load
// left. The parameterized suite runs the same cases from a file in both modes and from memory.
// Another test checks that loading leaves no file open.
class definition_loader : public ddf_test::pooler_fixture {
protected:
    test_support::scratch_dir dir;

    struct loaded {
        int rc;
        std::string out, err;
    };

    // The capture is detached before returning because cap is local; r.messages must not keep
    // pointing to it.
    loaded load(const std::string& path, bool text_mode = false)
    {
        message_capture cap;
        capture_messages(r.messages, &cap);
        int rc = load_definition(r, path.c_str(), text_mode);
        capture_messages(r.messages, nullptr);
        return {rc, cap.out, cap.err};
    }

#ifndef _WIN32
    // The iterator's own descriptor may be counted too, but equally in each call, so only the
    // difference between two counts means anything.
    static std::size_t open_descriptors()
    {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
            ++n;
        return n;
    }
#endif
};

struct load_case {
    const char* label;
    std::string text;
    int rc;
    std::string out;  // with PATH standing for the file's path
    std::string err;
};

class loader_table : public definition_loader, public ::testing::WithParamInterface<load_case> {};

// The scratch path is not known when the case table is built, so the cases hold a placeholder. The
// text is taken by value, which leaves the case intact for the next comparison.
std::string with_path(std::string text, const std::string& path)
{
    for (std::size_t at; (at = text.find("PATH")) != std::string::npos;)
        text.replace(at, 4, path);
    return text;
}

// One written file is loaded in binary and then in text mode, and each load must give identical
// messages. This also shows that a failed load does not affect the one after it.
TEST_P(loader_table, messages_and_result)
{
    const load_case& c = GetParam();
    std::string path = dir.write("def.ddf", c.text);
    for (bool text_mode : {false, true}) {
        loaded l = load(path, text_mode);
        EXPECT_EQ(l.rc, c.rc);
        EXPECT_EQ(l.out, with_path(c.out, path));
        EXPECT_EQ(l.err, c.err);
    }
    // The text in memory, named by the same path, loads the same.
    message_capture cap;
    capture_messages(r.messages, &cap);
    int rc = load_definition_text(r, c.text, path.c_str());
    capture_messages(r.messages, nullptr);
    EXPECT_EQ(rc, c.rc);
    EXPECT_EQ(cap.out, with_path(c.out, path));
    EXPECT_EQ(cap.err, c.err);
}

// The parser's syntax error goes to err while its context line goes to out; for a refused property
// or a failed sanity check both lines go to out, the specific one first. The labels become part of
// the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    steps, loader_table,
    ::testing::Values(
        load_case{"good", "RECCNT = 3; { UINT a; ASCF b[a]; }", 0, "", ""},
        load_case{"syntax_error", "{ }", -1, "An error occured during parsing - please check ddf file 'PATH'\n",
                  ddf_test::syntax_error},
        load_case{"refused", "{ FLOAT f; SKIPIF = [(1)]; }", -1,
                  "Field 'f' has SKIPIF int property while being non-int field.\n"
                  "An error occured during parsing - please check ddf file 'PATH'\n",
                  ""},
        load_case{"sanity_check_fails", "{ UINT a[0]; }", -1,
                  "Counter for field 'a' too high or to zero (0).\nSanity check failed (check ddf file 'PATH').\n",
                  ""}),
    [](const ::testing::TestParamInfo<load_case>& p) { return std::string(p.param.label); });

TEST_F(definition_loader, missing_file)
{
    // The name is only formed, and no file is written under it, so opening it fails.
    std::string path = dir.file("none.ddf");
    loaded l = load(path);
    EXPECT_EQ(l.rc, -1);
    EXPECT_EQ(l.out, "Cannot open definition file '" + path + "'.\n");
    EXPECT_EQ(l.err, "");
}

TEST_F(definition_loader, every_load_starts_from_a_cleared_table)
{
    // This load leaves traces that the next must remove: no header, a comma as separator, and SOFT
    // = 4 on b, the field at index 1. The second definition has a single field, so index 1 would
    // still show b if the table were not cleared.
    ASSERT_EQ(load(dir.write("a.ddf", "HEADER = NO; FS = \",\"; { UINT a; UINT b; SOFT = 4; UINT c; }")).rc, 0);
    EXPECT_EQ(r.field_table.count, 3);
    ASSERT_EQ(load(dir.write("b.ddf", "{ INT x; }")).rc, 0);
    EXPECT_EQ(r.field_table.count, 1);
    EXPECT_EQ(r.field_table.settings.header, 1);
    EXPECT_STREQ(r.field_table.settings.fs, "\t");
    EXPECT_STREQ(r.field_table.fields[1].name, "");
    EXPECT_EQ(r.field_table.fields[1].soft, 0);
    EXPECT_EQ(r.field_table.fields[0].type, T_INT);
}

TEST_F(definition_loader, file_is_closed_in_every_case)
{
    std::string good = dir.write("good.ddf", "{ UINT a; }");
    std::string bad = dir.write("bad.ddf", "{ UINT a; } x");
    std::string refused = dir.write("refused.ddf", "{ UINT a; ENBBY = [(a, 1)]; }");
    std::string insane = dir.write("insane.ddf", "{ UINT a; SOFT = 0; }");
#ifdef _WIN32
    // An open file cannot be removed here: removing each one shows it was closed.
    for (const std::string& p : {good, bad, refused, insane}) {
        load(p);
        EXPECT_TRUE(std::filesystem::remove(p)) << p;
    }
#else
    // The count is taken before the first load. Twelve loads follow, three for each file, and one
    // descriptor left open by any of them would change the total.
    std::size_t before = open_descriptors();
    for (int i = 0; i < 3; ++i)
        for (const std::string& p : {good, bad, refused, insane})
            load(p);
    EXPECT_EQ(open_descriptors(), before);
#endif
}

// Text mode and binary mode read the same bytes here; a carriage return is
// white space to the scanner either way.
TEST_F(definition_loader, carriage_returns_are_white_space)
{
    std::string path = dir.write("crlf.ddf", "HEADER = NO;\r\n{\r\n\tUINT a;\r\n}\r\n");
    EXPECT_EQ(load(path, false).rc, 0);
    EXPECT_EQ(load(path, true).rc, 0);
    // The default is 1, so 0 shows that the setting before the first carriage return was really
    // read.
    EXPECT_EQ(r.field_table.settings.header, 0);
}

}  // namespace
