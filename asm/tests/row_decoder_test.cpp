// The row decoder: cell conversion by type, the row layout with disabled,
// counted, MTX and MAT fields, the field index of every failure and the
// message before it, and the back-substitution counters.
#include <cmath>
#include <cstring>
#include <optional>

#include "dat_output.h"
#include "record_writer.h"
#include "row_decoder.h"
#include "row_plan.h"
#include "scratch_dir.h"
#include "table_fixture.h"

namespace {

using namespace qxasm_test;
using namespace ddf;
using qxasm::read_row;
using qxasm::row_status;

// One row for a given definition: read, or failed at a field after a message.
struct row_case {
    const char* what;
    std::string input;
    int status;           // row_status
    int fail_field;       // when failed
    const char* message;  // printed before the failure
};

// Every case runs twice: through read_row, and through the reading plan,
// whose one-pass reader must give the same values, failures and messages.
class row_decoder_test : public table_fixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        table_fixture::SetUp();
        subst = {};
    }
    // Opens input (no header) and reads its first row.
    row_status first_row(const std::string& input)
    {
        std::string path = dir.write("in.txt", input);
        EXPECT_EQ(sc.open(r.messages, path.c_str(), false), 0);
        fail = -99;
        if (GetParam())
            plan.emplace(r);  // made after the fields are set up, as the conversion does
        else
            plan.reset();
        return next_row();
    }
    // Through the plan, the record it writes must be the one write_record
    // writes from the stores; a row not read writes nothing.
    row_status next_row()
    {
        if (!plan)
            return read_row(r, sc, fail, subst);
        std::string written;
        qxasm::dat_output out;
        out.open_memory(&written);
        row_status st = plan->read(sc, out, fail, subst);
        EXPECT_EQ(out.commit(), 0);
        std::string want;
        if (st == qxasm::row_read) {
            qxasm::dat_output from_stores;
            from_stores.open_memory(&want);
            qxasm::write_record(r, from_stores);
            EXPECT_EQ(from_stores.commit(), 0);
        }
        EXPECT_EQ(written, want) << "the record written with the row";
        return st;
    }
    void run_cases(std::initializer_list<row_case> cases)
    {
        for (const row_case& c : cases) {
            SCOPED_TRACE(c.what);
            messages.out.clear();
            EXPECT_EQ(first_row(c.input), c.status);
            if (c.status == qxasm::row_failed) {
                EXPECT_EQ(fail, c.fail_field);
            }
            EXPECT_EQ(messages.out, c.message);
        }
    }

    std::uint32_t u32(int i, int j = 0) { return u32_store(field(i))[j]; }
    std::int32_t i32(int i, int j = 0) { return static_cast<std::int32_t>(u32_store(field(i))[j]); }
    std::uint8_t u8(int i, int j = 0) { return u8_store(field(i))[j]; }
    std::string text(int i, int j = 0)
    {
        const string_element& s = string_store(field(i))[j];
        EXPECT_EQ(static_cast<std::size_t>(s.count), std::strlen(s.text));
        return std::string(s.text, static_cast<std::size_t>(s.count));
    }

    test_support::scratch_dir dir;
    qxasm::text_scanner sc;
    std::int32_t fail = -99;
    qxasm::back_substitutions subst;
    std::optional<qxasm::row_plan> plan;
};

TEST_P(row_decoder_test, simple_row_and_empty_cells)
{
    setup({{T_UINT, "a"}, {T_INT, "b"}, {T_ASCF, "c"}});
    ASSERT_EQ(first_row("7\t-3\tx\n"), qxasm::row_read);
    EXPECT_EQ(u32(0), 7u);
    EXPECT_EQ(i32(1), -3);
    EXPECT_EQ(text(2), "x");

    ASSERT_EQ(first_row("7\t\t\n"), qxasm::row_read);
    EXPECT_EQ(i32(1), 0);
    EXPECT_EQ(text(2), "");

    // Line ends of any kind; empty lines between rows are no rows.
    ASSERT_EQ(first_row("1\t2\t3\r\n\r\n4\t5\t6\r"), qxasm::row_read);
    EXPECT_EQ(text(2), "3");
    ASSERT_EQ(next_row(), qxasm::row_read);
    EXPECT_EQ(text(2), "6");
    EXPECT_EQ(next_row(), qxasm::row_end_of_table);
    EXPECT_TRUE(sc.at_end());
    EXPECT_EQ(first_row(""), qxasm::row_end_of_table);
}

TEST_P(row_decoder_test, row_layout_failures)
{
    setup({{T_UINT, "a"}, {T_INT, "b"}, {T_ASCF, "c"}});
    run_cases({{"one cell too few", "7\t-3\n", qxasm::row_failed, 2, ""},
               {"two cells too few", "7\n", qxasm::row_failed, 1, ""},
               {"one cell too many", "7\t-3\tx\ty\n", qxasm::row_failed, 3, ""},
               {"an empty extra cell", "7\t-3\tx\t\n", qxasm::row_failed, 3, ""},
               {"no line end after the last row", "7\t-3\tx", qxasm::row_failed, 3, ""},
               {"input ends at a cell", "7\t-3\t", qxasm::row_failed, 2, "Unexpected token.\n"},
               {"a bad number", "7\tz\tx\n", qxasm::row_failed, 1, "Decimal conversion unsuccesful.\n"},
               {"a line that is one tab", "\t\n", qxasm::row_failed, 2, ""},
               // Only the header skip drops a first line: without it, a
               // leading empty line is a row of empty cells cut short.
               {"a leading empty line", "\n7\t-3\tx\n", qxasm::row_failed, 1, ""}});
}

TEST_P(row_decoder_test, number_cells_by_type)
{
    setup({{T_UINT, "u"},
           {T_INT, "i"},
           {T_UCHAR, "uc"},
           {T_CHAR, "c"},
           {T_HEX, "h"},
           {T_CHEX, "ch"},
           {T_FLOAT, "f"},
           {T_CNTR, "n"}});
    ASSERT_EQ(first_row("-1\t-2147483648\t-128\t200\t0x1F\tff\t1.500000\t2097151\n"), qxasm::row_read);
    EXPECT_EQ(u32(0), 4294967295u);
    EXPECT_EQ(i32(1), -2147483647 - 1);
    EXPECT_EQ(u8(2), 0x80);
    EXPECT_EQ(static_cast<std::int8_t>(u8(3)), -56);
    EXPECT_EQ(u32(4), 31u);
    EXPECT_EQ(u8(5), 0xFF);
    float f;
    std::memcpy(&f, &u32_store(field(6))[0], 4);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(u32(7), 2097151u);

    ASSERT_EQ(first_row(" 12\t+5\t-1\t-1\t1f\t0X0a\t-inf\t-0\n"), qxasm::row_read);
    EXPECT_EQ(u32(0), 12u);
    EXPECT_EQ(i32(1), 5);
    EXPECT_EQ(u8(2), 255);
    EXPECT_EQ(static_cast<std::int8_t>(u8(3)), -1);
    EXPECT_EQ(u32(4), 31u);
    EXPECT_EQ(u8(5), 10);
    std::memcpy(&f, &u32_store(field(6))[0], 4);
    EXPECT_TRUE(std::isinf(f) && f < 0);
    EXPECT_EQ(u32(7), 0u);

    const char* bad = "Decimal conversion unsuccesful.\n";
    const char* cntr = "Value 2097152 does not fit CNTR (0 to 2097151).\n";
    run_cases({{"trailing space", "12 \t0\t0\t0\t0\t0\t0\t0\n", qxasm::row_failed, 0, bad},
               {"UINT above 32 bits", "4294967296\t0\t0\t0\t0\t0\t0\t0\n", qxasm::row_failed, 0, bad},
               {"INT above its range", "0\t2147483648\t0\t0\t0\t0\t0\t0\n", qxasm::row_failed, 1, bad},
               {"UCHAR above 32 bits", "0\t0\t4294967296\t0\t0\t0\t0\t0\n", qxasm::row_failed, 2,
                "Value 4294967296 does not fit UCHAR (-128 to 255).\n"},
               {"UCHAR above a byte", "0\t0\t256\t0\t0\t0\t0\t0\n", qxasm::row_failed, 2,
                "Value 256 does not fit UCHAR (-128 to 255).\n"},
               {"CHAR below a byte", "0\t0\t0\t-129\t0\t0\t0\t0\n", qxasm::row_failed, 3,
                "Value -129 does not fit CHAR (-128 to 255).\n"},
               {"CHEX of three digits", "0\t0\t0\t0\t0\t100\t0\t0\n", qxasm::row_failed, 5,
                "Value 100 does not fit CHEX (00 to FF).\n"},
               {"FLOAT beyond single", "0\t0\t0\t0\t0\t0\t1e39\t0\n", qxasm::row_failed, 6,
                "Value 1e39 does not fit FLOAT (-3.4028235e38 to 3.4028235e38).\n"},
               {"HEX letter out of range", "0\t0\t0\t0\tg\t0\t0\t0\n", qxasm::row_failed, 4, bad},
               {"FLOAT beyond double", "0\t0\t0\t0\t0\t0\t-1e400\t0\n", qxasm::row_failed, 6,
                "Value -1e400 does not fit FLOAT (-3.4028235e38 to 3.4028235e38).\n"},
               {"FLOAT with a comma", "0\t0\t0\t0\t0\t0\t1,5\t0\n", qxasm::row_failed, 6, bad},
               {"CNTR above 21 bits", "0\t0\t0\t0\t0\t0\t0\t2097152\n", qxasm::row_failed, 7, cntr},
               {"CNTR negative", "0\t0\t0\t0\t0\t0\t0\t-1\n", qxasm::row_failed, 7,
                "Value -1 does not fit CNTR (0 to 2097151).\n"},
               {"a NUL in a number", std::string("1\0002\t0\t0\t0\t0\t0\t0\t0\n", 17), qxasm::row_failed, 0, bad}});
}

TEST_P(row_decoder_test, texts_get_their_control_characters_back)
{
    setup({{T_ASCF, "a"}, {T_UNICODE, "u"}});
    ASSERT_EQ(first_row("x\xBBy\xAB\xAC\xBB\t\xA0\xBB\n"), qxasm::row_read);
    EXPECT_EQ(text(0), "x\ty\r\n\t");
    EXPECT_EQ(text(1), "\xA0\t");  // 160 stays as it is
    EXPECT_EQ(subst.tabs, 3);
    EXPECT_EQ(subst.crs, 1);
    EXPECT_EQ(subst.nls, 1);
    // The counters run over the whole run.
    ASSERT_EQ(first_row("\xBB\t\n"), qxasm::row_read);
    EXPECT_EQ(subst.tabs, 4);

    // Long texts are copied in blocks and words: stand-ins at every position
    // of a block, of a word and in the tail are all found.
    for (std::size_t length : {19, 40}) {
        for (std::size_t at = 0; at < length; ++at) {
            SCOPED_TRACE(testing::Message() << "length " << length << " at " << at);
            std::string in(length, 'q');
            std::string expected = in;
            in[at] = '\xAC';
            expected[at] = '\n';
            in[length - 1 - at] = '\xAB';
            expected[length - 1 - at] = '\r';
            if (2 * at == length - 1) {  // the middle byte takes both: the second one wins
                expected[at] = '\r';
            }
            ASSERT_EQ(first_row(in + "\t" + in + "\n"), qxasm::row_read);
            EXPECT_EQ(text(0), expected);
            EXPECT_EQ(text(1), expected);
        }
    }
}

// A NUL or a byte above 127 is seen wherever it lies in a long text: the NUL
// refuses the cell, the lone high byte marks the table as not all UTF-8.
TEST_P(row_decoder_test, nul_and_high_bytes_are_seen_at_every_offset)
{
    setup({{T_ASCF, "a"}});
    for (std::size_t at = 0; at < 40; ++at) {
        SCOPED_TRACE(at);
        std::string in(40, 'q');
        in[at] = '\0';
        messages.out.clear();
        EXPECT_EQ(first_row(in + "\n"), qxasm::row_failed);
        EXPECT_EQ(messages.out, "Text cell holds a NUL byte.\n");

        in[at] = '\xE9';
        subst = {};
        EXPECT_EQ(first_row(in + "\n"), qxasm::row_read);
        EXPECT_FALSE(subst.findings.all_utf8);
    }
}

TEST_P(row_decoder_test, text_length_limits)
{
    setup({{T_UNICODE, "u"}, {T_ASCF, "a"}});
    ASSERT_EQ(first_row(std::string(511, 'u') + "\t" + std::string(65535, 'a') + "\n"), qxasm::row_read);
    EXPECT_EQ(text(0).size(), 511u);
    EXPECT_EQ(text(1).size(), 65535u);
    const char* big = "String's size too big.\n";
    run_cases({{"UNICODE of 512 bytes", std::string(512, 'u') + "\t\n", qxasm::row_failed, 0, big},
               {"ASCF of 65536 bytes", "\t" + std::string(65536, 'a') + "\n", qxasm::row_failed, 1, big},
               {"a runaway cell", "\t" + std::string(3 << 20, 'a') + "\n", qxasm::row_failed, 1, big},
               {"a NUL in a text", std::string("a\0b\t\n", 5), qxasm::row_failed, 0, "Text cell holds a NUL byte.\n"},
               {"a NUL in a long text", "\t" + std::string(9, 'a') + std::string(1, '\0') + std::string(9, 'a') + "\n",
                qxasm::row_failed, 1, "Text cell holds a NUL byte.\n"},
               {"a NUL in the tail of a long text", std::string(17, 'a') + std::string(1, '\0') + "\t\n",
                qxasm::row_failed, 0, "Text cell holds a NUL byte.\n"}});
}

// Texts of every length up to three blocks of sixteen: plain letters with one
// restored byte, or with one byte that a quick look at a block might take for
// a tab, a line end or a restored byte (1 to 13, 170 to 188), each at a
// different place.
TEST_P(row_decoder_test, texts_of_every_length_keep_their_bytes)
{
    setup({{T_UNICODE, "u"}, {T_ASCF, "a"}});
    const std::string near_misses = "\x01\x08\x0B\x0C\x0E\xAA\xAD\xBA\xBC\xE9";
    const char restored[] = {'\xBB', '\xAB', '\xAC'};
    const char restored_to[] = {'\t', '\r', '\n'};
    for (std::size_t len = 1; len <= 48; ++len) {
        for (bool restoring : {true, false}) {
            SCOPED_TRACE(std::to_string(len) + (restoring ? " restoring" : " near miss"));
            std::string cell, want;
            for (std::size_t k = 0; k < len; ++k)
                cell += static_cast<char>('a' + (k + len) % 26);
            want = cell;
            const std::size_t at = len * 13 / 16;  // each offset of a block comes up
            if (restoring) {
                cell[at] = restored[len % 3];
                want[at] = restored_to[len % 3];
            } else {
                cell[at] = want[at] = near_misses[len % near_misses.size()];
            }
            // A CR that ends a block's last cell, and no other mark in it.
            ASSERT_EQ(first_row(cell + "\t" + cell + (restoring ? "\n" : "\r\n")), qxasm::row_read) << messages.out;
            EXPECT_EQ(text(0), want);
            EXPECT_EQ(text(1), want);
        }
    }
}

TEST_P(row_decoder_test, disabled_fields_take_only_empty_cells)
{
    // kind; extra only when kind is 2; wide (3 columns) only when kind is 2; last.
    setup({{T_UCHAR, "kind"}, {T_UINT, "extra"}, {T_INT, "wide", 3}, {T_UINT, "last"}});
    add_enbby(r, 1, {{0, 2}});
    add_enbby(r, 2, {{0, 2}});
    ASSERT_EQ(first_row("2\t5\t1\t2\t3\t9\n"), qxasm::row_read);
    EXPECT_EQ(u32(1), 5u);
    EXPECT_EQ(i32(2, 2), 3);
    ASSERT_EQ(first_row("1\t\t\t\t\t8\n"), qxasm::row_read);
    EXPECT_EQ(u32(1), 5u);  // the store keeps the earlier row's value
    EXPECT_EQ(u32(3), 8u);
    run_cases({{"a value in a one-column disabled field", "1\t5\t\t\t\t8\n", qxasm::row_failed, 2, ""},
               {"a value inside a disabled field", "1\t\t\t7\t\t8\n", qxasm::row_failed, 2, ""},
               {"a value in its last cell", "1\t\t\t\t7\t8\n", qxasm::row_failed, 3, ""}});
}

TEST_P(row_decoder_test, enabling_by_values_of_the_same_row)
{
    // The lists [(x, 1), (y, 2)] and [(z, 3)].
    setup({{T_UINT, "x"}, {T_UINT, "y"}, {T_UINT, "z"}, {T_UINT, "f"}});
    add_enbby(r, 3, {{0, 1}, {1, 2}});
    add_enbby(r, 3, {{2, 3}});
    EXPECT_EQ(first_row("1\t2\t0\t7\n"), qxasm::row_read);
    EXPECT_EQ(first_row("0\t0\t3\t7\n"), qxasm::row_read);
    EXPECT_EQ(first_row("1\t5\t4\t\n"), qxasm::row_read);
    EXPECT_EQ(first_row("1\t5\t4\t7\n"), qxasm::row_failed);
    EXPECT_EQ(fail, 4);
}

TEST_P(row_decoder_test, counted_fields)
{
    setup({{T_UINT, "n"}, {T_UINT, "v", -1, 0, 4}, {T_CHAR, "m"}, {T_ASCF, "t", -1, 2, 2}});
    ASSERT_EQ(first_row("2\t10\t11\t\t\t1\tone\t\n"), qxasm::row_read);
    EXPECT_EQ(u32(1, 0), 10u);
    EXPECT_EQ(u32(1, 1), 11u);
    EXPECT_EQ(text(3), "one");
    // A CHAR counter of -1 counts 255: above the 4 and 2 columns read.
    run_cases({{"a value beyond the count", "2\t10\t11\t12\t\t0\t\t\n", qxasm::row_failed, 1, ""},
               {"a value in the last column beyond the count", "2\t10\t11\t\t12\t0\t\t\n", qxasm::row_failed, 2, ""},
               {"count at SOFT", "4\t1\t2\t3\t4\t0\t\t\n", qxasm::row_read, 0, ""},
               {"count above SOFT", "5\t1\t2\t3\t4\t0\t\t\n", qxasm::row_failed, 1,
                "Count 5 of field 'v' is above its soft limit (4).\n"},
               {"count of 1024", "1024\t\t\t\t\t0\t\t\n", qxasm::row_failed, 1,
                "Count 1024 of field 'v' is above its soft limit (4).\n"},
               {"count of 1025", "1025\t\t\t\t\t0\t\t\n", qxasm::row_failed, 1,
                "Counting field 'n' referenced by 'v' is inappropriate (1025).\n"},
               {"count of -1", "-1\t\t\t\t\t0\t\t\n", qxasm::row_failed, 1,
                "Counting field 'n' referenced by 'v' is inappropriate (-1).\n"},
               {"CHAR counter -1 is 255", "0\t\t\t\t\t-1\t\t\n", qxasm::row_failed, 3,
                "Count 255 of field 't' is above its soft limit (2).\n"}});
}

// Arrays of 4-byte numbers: fixed, fixed with more columns than values, and
// counted by a byte field, for each type; their refusals name the array.
TEST_P(row_decoder_test, number_arrays)
{
    setup({{T_FLOAT, "f", 2},
           {T_HEX, "h", 2, -1, 3},
           {T_UCHAR, "n"},
           {T_INT, "i", -1, 2, 3},
           {T_UINT, "u", 3},
           {T_UINT, "end"}});
    ASSERT_EQ(first_row("0.5\t-2\tff\t1A\t\t2\t-7\t8\t\t1\t2\t3\t9\n"), qxasm::row_read);
    float f;
    std::memcpy(&f, &u32_store(field(0))[1], 4);
    EXPECT_EQ(f, -2.0f);
    EXPECT_EQ(u32(1, 0), 0xFFu);
    EXPECT_EQ(u32(1, 1), 0x1Au);
    EXPECT_EQ(i32(3, 0), -7);
    EXPECT_EQ(i32(3, 1), 8);
    EXPECT_EQ(u32(4, 2), 3u);
    EXPECT_EQ(u32(5), 9u);
    ASSERT_EQ(first_row("0\t0\t0\t0\t\t0\t\t\t\t0\t0\t0\t1\n"), qxasm::row_read);
    EXPECT_EQ(u32(5), 1u);
    const char* bad = "Decimal conversion unsuccesful.\n";
    run_cases(
        {{"a FLOAT of a fixed array", "0\tx\t0\t0\t\t0\t\t\t\t0\t0\t0\t1\n", qxasm::row_failed, 0, bad},
         // Read as the tab that the next field lacks.
         {"a HEX in the last column, beyond the count", "0\t0\t0\t0\t1\t0\t\t\t\t0\t0\t0\t1\n", qxasm::row_failed, 2,
          ""},
         {"a counted INT out of range", "0\t0\t0\t0\t\t1\t2147483648\t\t\t0\t0\t0\t1\n", qxasm::row_failed, 3, bad},
         {"an INT beyond the count", "0\t0\t0\t0\t\t1\t5\t6\t\t0\t0\t0\t1\n", qxasm::row_failed, 3, ""},
         {"a count above SOFT", "0\t0\t0\t0\t\t4\t1\t2\t3\t0\t0\t0\t1\n", qxasm::row_failed, 3,
          "Count 4 of field 'i' is above its soft limit (3).\n"},
         {"a UINT array a cell short", "0\t0\t0\t0\t\t0\t\t\t\t0\t0\t1\n", qxasm::row_failed, 5, ""},
         {"an empty UINT of a fixed array", "0\t0\t0\t0\t\t0\t\t\t\t0\t\t0\t1\n", qxasm::row_read, 0, ""}});
}

TEST_P(row_decoder_test, mtx_columns)
{
    setup({{T_UINT, "n"}, {T_MTX, "m", -1, 0, 2, 2, 1}, {T_UINT, "end"}});
    // Count 1: one column of five cells, then an empty column of five.
    ASSERT_EQ(first_row("1\t1\ta\t\t0\t\t\t\t\t\t\t9\n"), qxasm::row_read);
    const mtx_element& m = mtx_store(field(1))[0];
    EXPECT_EQ(m.mesh_count, 1);
    EXPECT_EQ(std::string(m.mesh[0].text), "a");
    EXPECT_EQ(m.tex_count, 0);
    EXPECT_EQ(u32(2), 9u);
    ASSERT_EQ(first_row("2\t2\tm0\tm\xBB\x31\t1\tt\t0\t\t\t0\t\t7\n"), qxasm::row_read);
    const mtx_element& m1 = mtx_store(field(1))[1];
    EXPECT_EQ(std::string(m.mesh[1].text), "m\t1");
    EXPECT_EQ(std::string(m.tex[0].text), "t");
    EXPECT_EQ(m1.mesh_count, 0);
    // Count 0: each column is five empty cells.
    ASSERT_EQ(first_row("0\t\t\t\t\t\t\t\t\t\t\t1\n"), qxasm::row_read);
    run_cases({{"a name beyond the mesh count", "1\t1\ta\tb\t0\t\t\t\t\t\t\t9\n", qxasm::row_failed, 1, ""},
               {"a name beyond the texture count", "1\t1\ta\t\t0\tt\t\t\t\t\t\t9\n", qxasm::row_failed, 1, ""},
               {"a mesh count above its slots", "1\t3\ta\tb\t0\t\t\t\t\t\t\t9\n", qxasm::row_failed, 1,
                "Mesh count 3 of MTX field 'm' is out of range (0 to 2).\n"},
               {"a negative texture count", "1\t0\t\t\t-1\t\t\t\t\t\t\t9\n", qxasm::row_failed, 1,
                "Texture count -1 of MTX field 'm' is out of range (0 to 1).\n"},
               {"a name of 512 bytes", "1\t1\t" + std::string(512, 'n') + "\t\t0\t\t\t\t\t\t\t9\n", qxasm::row_failed,
                1, "String's size too big.\n"},
               {"a value in the counted-out column", "1\t0\t\t\t0\t\t\t\t\t\tx\t9\n", qxasm::row_failed, 2, ""}});
}

TEST_P(row_decoder_test, mat_columns)
{
    setup({{T_MAT, "p", 1, -1, -1, 2}, {T_UINT, "end"}});
    ASSERT_EQ(first_row("1\t-5\t9\t\t\t3\n"), qxasm::row_read);
    const mat_element& p = mat_store(field(0))[0];
    EXPECT_EQ(p.count, 1);
    EXPECT_EQ(p.pairs[0].id, -5);
    EXPECT_EQ(p.pairs[0].cnt, 9);
    ASSERT_EQ(first_row("2\t1\t2\t3\t-1\t3\n"), qxasm::row_read);
    EXPECT_EQ(p.pairs[1].cnt, -1);  // cnt by the UINT rules, stored as its bits
    run_cases(
        {{"a pair beyond the count", "1\t-5\t9\t4\t\t3\n", qxasm::row_failed, 0, ""},
         {"a pair count above its slots", "3\t1\t1\t2\t2\t3\n", qxasm::row_failed, 0,
          "Pair count 3 of MAT field 'p' is out of range (0 to 2).\n"},
         {"a negative pair count", "-1\t\t\t\t\t3\n", qxasm::row_failed, 0,
          "Pair count -1 of MAT field 'p' is out of range (0 to 2).\n"},
         {"an id outside INT", "1\t2147483648\t9\t\t\t3\n", qxasm::row_failed, 0, "Decimal conversion unsuccesful.\n"},
         {"a column short of a cell", "1\t-5\t9\t\t3\n", qxasm::row_failed, 1, ""}});
}

INSTANTIATE_TEST_SUITE_P(readers, row_decoder_test, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "plan" : "tokens"; });

}  // namespace
