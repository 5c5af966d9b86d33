// The text table writer: column order, header names, rows with empty and
// skipped values, MTX and MAT layouts, separators and every value format.
// Rows are produced from encoded records through the conversion-pass reader.
#include "table_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dat_reader.h"
#include "disasm_fixture.h"
#include "record_to_row.h"
#include "sizing_pass.h"

namespace {

using disasm::dat_cursor;
using disasm_test::dat_bytes;

// Checks the table's header and rows against literal text, and checks that two ways of making a
// row agree. A test adds fields, calls prepare to set up stores and columns, then calls row for
// each encoded record, which reads it into the stores, writes the row from there and records the
// outcome. check_walk later replays those records through the one-walk conversion and compares
// rows, messages, counters and refusals; it runs at tear-down, or earlier when a test is about to
// change the layout or the definition. The random tests at the end use the same path with
// generated definitions, and the number formats are compared with printf.
std::vector<std::int64_t> counter_values(const disasm::char_counters& c)
{
    // Both sides of a comparison go through this list, so a counter that is left out here can
    // differ between the two conversions without any test failing.
    return {c.tabs,     c.crs,     c.lfs,     c.stand_ins,    c.unknown_total,  c.wide_strings,
            c.max_mesh, c.max_tex, c.max_mat, c.max_ascf_len, c.max_unicode_len};
}

class writer_test : public disasm_test::table_fixture {
protected:
    // Sets up stores and the column order; returns the header line.
    std::string prepare()
    {
        // Set-up comes first because it settles the soft limits, which decide how many columns a
        // field gets. No sizing pass runs here, so a test that wants more columns sets soft, softm
        // or softt before calling prepare.
        EXPECT_EQ(disasm::setup_value_stores(r, plan), 0);
        disasm::build_column_order(r.field_table, layout);
        disasm::settle_columns(layout);
        disasm::text_out out;
        disasm::write_header(out, layout);
        return std::string(out.view());
    }
    void TearDown() override
    {
        // The replay still needs the field table, the stores and the statistics, so it must come
        // before the base fixture is torn down.
        check_walk();
        table_fixture::TearDown();
    }

    // Reads one record from the bytes and returns its row, keeping what the
    // reading gave for check_walk.
    std::string row(const dat_bytes& d)
    {
        // The first record after a check fixes the starting counters; the replay goes back to them
        // so that its running totals can match record by record.
        if (records.empty())
            counters_at_start = stats.counters;
        recorded rec;
        rec.bytes = d.vec();
        // Messages pile up in one capture, so the length before the reading marks where this
        // record's own messages begin.
        const std::size_t messages = cap.out.size();
        dat_cursor in({rec.bytes.data(), rec.bytes.size()});
        std::int32_t counts[ddf::max_fields];
        disasm::read_record(r, in, plan, counts, stats);
        // A reader that stopped early could still give a right-looking row; leftover bytes show
        // that it lost its place in the record.
        EXPECT_EQ(in.left(), 0u) << "record not read whole";
        disasm::text_out out;
        disasm::write_row(out, layout, counts);
        // The view belongs to the local writer, so the text is copied into the record before that
        // writer goes away.
        rec.row = out.view();
        rec.said = cap.out.substr(messages);
        rec.counters = stats.counters;
        // Asked while the stores still hold this record, since the next reading overwrites them.
        // The walk must report the same field and raw value on its own.
        rec.broken.field = disasm::field_breaking_row(layout, counts, &rec.broken.raw);
        records.push_back(rec);
        return rec.row;
    }

    // Where the columns follow definition order, the one-walk conversion
    // must give the same rows, messages, counters and refusals from the same
    // records, starting from the stores as a pass starts (so that a store the
    // walk fails to fill shows).
    void check_walk()
    {
        disasm::row_walk walk;
        // When the planner declines a layout, as for columns out of definition order, the records
        // are dropped unchecked; such tests cover only the way through the stores.
        if (!records.empty() && disasm::plan_row_walk(r.field_table, layout, plan, walk)) {
            // The stores still hold the last record's values. Left there, they would hide a walk
            // that forgets to store a value which a later rule reads.
            disasm::zero_rule_stores(r);
            stats.counters = counters_at_start;
            for (std::size_t k = 0; k < records.size(); ++k) {
                const recorded& rec = records[k];
                SCOPED_TRACE("record " + std::to_string(k));
                const std::size_t messages = cap.out.size();
                dat_cursor in({rec.bytes.data(), rec.bytes.size()});
                disasm::text_out walked;
                disasm::row_break broken;
                disasm::walk_record(r, in, plan, layout, walk, walked, stats, broken);
                EXPECT_EQ(in.left(), 0u) << "record not walked whole";
                EXPECT_EQ(walked.view(), rec.row);
                EXPECT_EQ(cap.out.substr(messages), rec.said);
                EXPECT_EQ(counter_values(stats.counters), counter_values(rec.counters));
                EXPECT_EQ(broken.field, rec.broken.field);
                EXPECT_EQ(broken.raw, rec.broken.raw);
            }
        }
        // Clearing makes a second call harmless and lets the next row start a new series with its
        // own starting counters.
        records.clear();
    }

    std::vector<std::int32_t> order()
    {
        auto o = disasm::column_order(layout);
        return {o.begin(), o.end()};
    }

    // What one reading gave, kept with its own copy of the bytes so that the record can be
    // replayed after the test's input is gone. The counters are running totals after this record,
    // not its share alone.
    struct recorded {
        std::vector<std::uint8_t> bytes;
        std::string row;
        std::string said;  // messages of the reading
        disasm::char_counters counters;
        disasm::row_break broken;
    };

    disasm::record_plan plan;
    disasm::table_layout layout;
    std::vector<recorded> records;
    disasm::char_counters counters_at_start{};
};

TEST_F(writer_test, plain_fields_give_one_column_per_value)
{
    add(ddf::T_UINT, "id");
    add(ddf::T_UNICODE, "name");
    add(ddf::T_INT, "stats", 3);
    EXPECT_EQ(prepare(), "id\tname\tstats[0]\tstats[1]\tstats[2]\n");
    EXPECT_EQ(row(dat_bytes().u32(12).unicode("Axe").i32(-1).i32(0).i32(7)), "12\tAxe\t-1\t0\t7\n");
}

TEST_F(writer_test, mtx_value_with_counts)
{
    ddf::field_def& m = add(ddf::T_MTX, "mtx");
    m.softm = 2;
    m.softt = 1;
    EXPECT_EQ(prepare(), "mtx_cntm\tmtx_m[0]\tmtx_m[1]\tmtx_cntt\tmtx_t[0]\n");
    // One mesh for two slots leaves mtx_m[1] empty, yet its separator stays, so the texture count
    // remains in its own column.
    EXPECT_EQ(row(dat_bytes().u32(1).unicode("a").u32(1).unicode("b")), "1\ta\t\t1\tb\n");
    EXPECT_EQ(row(dat_bytes().u32(0).u32(0)), "0\t\t\t0\t\n");
}

TEST_F(writer_test, mtx_value_without_counts)
{
    r.field_table.settings.mtxcnt_out = 0;
    ddf::field_def& m = add(ddf::T_MTX, "mtx");
    m.softm = 2;
    m.softt = 1;
    EXPECT_EQ(prepare(), "mtx_m[0]\tmtx_m[1]\tmtx_t[0]\n");
    // Both counts are still read from the record to find the names; the setting only removes their
    // columns.
    EXPECT_EQ(row(dat_bytes().u32(1).unicode("a").u32(1).unicode("b")), "a\t\tb\n");
}

TEST_F(writer_test, mtx_with_soft_two_names_columns_from_each_value)
{
    ddf::field_def& m = add(ddf::T_MTX, "mtx", 2);
    m.softm = 1;
    m.softt = 1;
    // With more than one value the index goes on the field name itself, so the inner columns of
    // the two values keep distinct names.
    EXPECT_EQ(prepare(), "mtx[0]_cntm\tmtx[0]_m[0]\tmtx[0]_cntt\tmtx[0]_t[0]\t"
                         "mtx[1]_cntm\tmtx[1]_m[0]\tmtx[1]_cntt\tmtx[1]_t[0]\n");
}

TEST_F(writer_test, mat_value_with_and_without_count)
{
    ddf::field_def& m = add(ddf::T_MAT, "mat");
    m.softm = 2;
    EXPECT_EQ(prepare(), "mat_cnt\tmat_m[0]_id\tmat_m[0]_cnt\tmat_m[1]_id\tmat_m[1]_cnt\n");
    // A missing pair empties both its id and its count: 1 pair in 2 slots gives 1, 7, 3 and two
    // empty columns.
    EXPECT_EQ(row(dat_bytes().u32(1).i32(7).i32(3)), "1\t7\t3\t\t\n");
    EXPECT_EQ(row(dat_bytes().u32(0)), "0\t\t\t\t\n");

    // The rows so far have a count column. They must be replayed now, because the layout built
    // next has none and the comparison would fail at tear-down.
    check_walk();
    r.field_table.settings.matcnt_out = 0;
    disasm::build_column_order(r.field_table, layout);
    disasm::settle_columns(layout);
    disasm::text_out header;
    disasm::write_header(header, layout);
    EXPECT_EQ(header.view(), "mat_m[0]_id\tmat_m[0]_cnt\tmat_m[1]_id\tmat_m[1]_cnt\n");
    EXPECT_EQ(row(dat_bytes().u32(2).i32(7).i32(3).i32(-8).i32(9)), "7\t3\t-8\t9\n");
}

TEST_F(writer_test, disabled_field_fills_all_its_columns_with_empty_values)
{
    add(ddf::T_UCHAR, "on");
    ddf::field_def& m = add(ddf::T_MTX, "mtx", 2);
    m.softm = 2;
    m.softt = 1;
    enbby(m, {{"on", 1}});
    ddf::field_def& mat = add(ddf::T_MAT, "mat");
    mat.softm = 2;
    enbby(mat, {{"on", 1}});
    add(ddf::T_UINT, "tail");
    std::string header = prepare();
    std::string line = row(dat_bytes().u8(0).u32(5));
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), std::count(header.begin(), header.end(), '\t'));
    // Each MTX value has 5 columns (two counts, two meshes, one texture), so two values give 10;
    // the MAT has 1 + 2 * 2 = 5. A disabled field writes its counts empty too, not as 0.
    EXPECT_EQ(line, "0" + std::string(1 + 10 + 5, '\t') + "5\n");
}

TEST_F(writer_test, a_disabled_field_keeps_its_last_value_for_the_fields_it_enables)
{
    add(ddf::T_UCHAR, "on");
    enbby(add(ddf::T_UCHAR, "gate"), {{"on", 1}});
    enbby(add(ddf::T_UINT, "tail"), {{"gate", 2}});
    prepare();
    EXPECT_EQ(row(dat_bytes().u8(1).u8(2).u32(5)), "1\t2\t5\n");
    EXPECT_EQ(row(dat_bytes().u8(0).u32(6)), "0\t\t6\n");  // gate still holds 2
    // The gate is read again and now holds 3, so tail is disabled and the record ends after two
    // bytes.
    EXPECT_EQ(row(dat_bytes().u8(1).u8(3)), "1\t3\t\n");
}

TEST_F(writer_test, values_beyond_the_count_are_empty)
{
    add(ddf::T_UCHAR, "n");
    ddf::field_def& v = add(ddf::T_UNICODE, "v", 1, "n");
    v.soft = 3;
    add(ddf::T_UINT, "tail");
    EXPECT_EQ(prepare(), "n\tv[0]\tv[1]\tv[2]\ttail\n");
    // The count of 1 is below the 3 columns, so two stay empty and tail keeps its place under the
    // header.
    EXPECT_EQ(row(dat_bytes().u8(1).unicode("x").u32(4)), "1\tx\t\t\t4\n");
    EXPECT_EQ(row(dat_bytes().u8(0).u32(4)), "0\t\t\t\t4\n");
}

TEST_F(writer_test, skipif_entries_empty_the_values_they_cover)
{
    ddf::field_def& s = add(ddf::T_INT, "stats", 8);
    // The arguments are the first and last element, then the lowest and highest value skipped.
    // Elements 0, 2 and 3 hold -1 and go empty, while element 4 holds -1 outside the range and is
    // written; in the next entry 10 is skipped as the upper bound.
    skipif(s, 0, 3, -1, -1);
    skipif(s, 5, 5, 0, 10);
    ddf::field_def& w = add(ddf::T_FLOAT, "w", 3);
    skipif_float(w, 0.0f, 0.0f);
    prepare();
    dat_bytes d;
    for (std::int32_t v : {-1, 2, -1, -1, -1, 10, 11, -1})
        d.i32(v);
    d.f32(0.0f).f32(std::numeric_limits<float>::quiet_NaN()).f32(1.5f);
    // NaN compares equal to every bound, so a float entry skips it.
    EXPECT_EQ(row(d), "\t2\t\t\t-1\t\t11\t-1\t\t\t1.500000\n");
}

TEST_F(writer_test, ord_sorts_stably_and_off_fields_have_no_columns)
{
    add(ddf::T_UINT, "a");  // no ORD: after all numbered fields
    add(ddf::T_UINT, "b").ord = 5;
    add(ddf::T_UINT, "c").ord = -1;  // OFF: read, not written
    add(ddf::T_UINT, "d").ord = 1;
    add(ddf::T_UINT, "e").ord = 5;  // equal to b: stays after it
    add(ddf::T_UINT, "f");
    EXPECT_EQ(prepare(), "d\tb\te\ta\tf\n");
    EXPECT_EQ(order(), (std::vector<std::int32_t>{3, 1, 4, 0, 5}));
    // The value 3 of the OFF field is missing from the row, yet its four bytes had to be read for
    // d, e and f to come out right.
    EXPECT_EQ(row(dat_bytes().u32(1).u32(2).u32(3).u32(4).u32(5).u32(6)), "4\t2\t5\t1\t6\n");
}

TEST_F(writer_test, ord_ignore_keeps_definition_order)
{
    r.field_table.settings.ord_ignore = 1;
    add(ddf::T_UINT, "a");
    // An ORD of 0 would otherwise put b first, so the unchanged header shows that the setting is
    // obeyed.
    add(ddf::T_UINT, "b").ord = 0;
    EXPECT_EQ(prepare(), "a\tb\n");
}

TEST_F(writer_test, a_high_ord_comes_before_fields_without_ord)
{
    // The weapon-table example: id has ORD 0 and desc ORD 99, the rest none.
    add(ddf::T_UINT, "id").ord = 0;
    add(ddf::T_ASCF, "name");
    add(ddf::T_UINT, "grade");
    add(ddf::T_UNICODE, "desc").ord = 99;
    EXPECT_EQ(prepare(), "id\tdesc\tname\tgrade\n");
}

TEST_F(writer_test, a_longer_separator_stands_between_every_two_columns)
{
    std::snprintf(r.field_table.settings.fs, sizeof r.field_table.settings.fs, "%s", " | ");
    add(ddf::T_UCHAR, "n");
    ddf::field_def& v = add(ddf::T_ASCF, "v", 1, "n");
    v.soft = 2;
    ddf::field_def& m = add(ddf::T_MAT, "m");
    m.softm = 1;
    EXPECT_EQ(prepare(), "n | v[0] | v[1] | m_cnt | m_m[0]_id | m_m[0]_cnt\n");
    // The text contains the separator and is written as it is, so the row splits into one part
    // more than the header has. The two empty MAT columns at the end still get theirs.
    EXPECT_EQ(row(dat_bytes().u8(1).ascf("a | b").u32(0)), "1 | a | b |  | 0 |  | \n");
}

TEST_F(writer_test, texts_are_written_unchanged_even_with_the_separator)
{
    add(ddf::T_ASCF, "a");
    add(ddf::T_UNICODE, "u");
    prepare();
    // 0xBB in 8-bit text and U+00BB become a tab: the line gains columns.
    // The writer writes what the stores hold; the conversion refuses such a
    // record before its row is written (field_breaking_row).
    EXPECT_EQ(row(dat_bytes().ascf("x\xBBy").unicode_units({'p', 0xBB, 'q', 0x00AC})), "x\ty\tp\tq\n\n");
}

TEST_F(writer_test, number_formats)
{
    add(ddf::T_UINT, "u");
    add(ddf::T_INT, "i");
    add(ddf::T_HEX, "h", 3);
    add(ddf::T_UCHAR, "uc");
    add(ddf::T_CHAR, "c", 2);
    add(ddf::T_CHEX, "ch", 2);
    add(ddf::T_CNTR, "n");
    add(ddf::T_FLOAT, "f", 4);
    prepare();
    dat_bytes d;
    // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
    // minus sign is applied.
    d.u32(4294967295u).i32(-2147483647 - 1);
    d.u32(255).u32(0).u32(0xDEADBEEF);
    // The same byte 0xFF shows the signedness of the types: 255 as UCHAR, -1 as CHAR. CHEX gives
    // 0x0A as a bare A, without a leading zero.
    d.u8(0xFF).u8(0xFF).u8(0x7F).u8(0x0A).u8(0);
    d.compact(2097151);
    // Three of the values have six decimals. 1e-7 would vanish as 0.000000 and goes to exponent
    // form instead, and negative zero keeps its sign.
    d.f32(0.5f).f32(-0.0f).f32(1e-7f).f32(-3.25f);
    EXPECT_EQ(row(d), "4294967295\t-2147483648\tFF\t0\tDEADBEEF\t255\t-1\t127\tA\t0\t2097151\t"
                      "0.500000\t-0.000000\t1e-07\t-3.250000\n");
}

TEST_F(writer_test, non_finite_floats_have_fixed_spellings)
{
    add(ddf::T_FLOAT, "f", 4);
    prepare();
    float inf = std::numeric_limits<float>::infinity();
    float nan = std::numeric_limits<float>::quiet_NaN();
    // C libraries differ in how they print these values, so the expected text is spelled out here
    // and not taken from printf.
    EXPECT_EQ(row(dat_bytes().f32(inf).f32(-inf).f32(nan).f32(-nan)), "inf\t-inf\tnan\t-nan\n");
}

TEST(hex_format, matches_printf_upper_case)
{
    // Mostly pairs on either side of a change in digit count, such as 0xFF and 0x100, with zero,
    // which must still give one digit.
    for (std::uint32_t v : {0u, 1u, 9u, 10u, 15u, 16u, 0xFFu, 0x100u, 0xABCu, 0xFFFFFFu, 0x1000000u, 0x0FFFFFFFu,
                            0x10000000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        disasm::text_out out;
        out.put_hex(v);
        char expect[16];
        std::snprintf(expect, sizeof expect, "%X", v);
        EXPECT_EQ(out.view(), expect);
    }
}

// The digit count comes from the bit length, which is off by one on either
// side of each power of ten and of each power of two.
TEST(decimal_format, matches_printf_at_every_length_boundary)
{
    std::vector<std::uint32_t> values{0, 1, 9, 2147483647u, 2147483648u, 4294967295u};
    // The counter has 64 bits because the step after 1000000000 is 10000000000, which ends the
    // loop; in 32 bits it would wrap to a smaller number and go on.
    for (std::uint64_t ten = 10; ten <= 4294967295u; ten *= 10) {
        for (std::uint64_t v : {ten - 1, ten, ten + 1})
            values.push_back(static_cast<std::uint32_t>(v));
    }
    // The bit stops at 31, as shifting a 32-bit value by 32 is undefined; the largest value is
    // already in the list above.
    for (int bit = 1; bit < 32; ++bit) {
        for (std::uint32_t v : {(1u << bit) - 1, 1u << bit})
            values.push_back(v);
    }
    std::mt19937 rng(25);
    // Unshifted random numbers nearly all have 9 or 10 digits. Shifting by 0 to 31 bits spreads
    // them over the shorter lengths as well.
    for (int k = 0; k < 2000; ++k)
        values.push_back(static_cast<std::uint32_t>(rng()) >> (rng() % 32));
    for (std::uint32_t v : values) {
        disasm::text_out out;
        out.put_u32(v);
        out.put('\t');
        // The same bits are written again as signed, so 4294967295 also tests -1 and 2147483648
        // the lowest int.
        out.put_i32(static_cast<std::int32_t>(v));
        char expect[32];
        std::snprintf(expect, sizeof expect, "%u\t%d", v, static_cast<int>(static_cast<std::int32_t>(v)));
        ASSERT_EQ(out.view(), expect);
    }
}

}  // namespace

// Random definitions and records through both ways of writing rows (see
// row()): every type, counted and disabled fields, SKIPIF, OFF fields, SOFT
// below and above the count, texts with stand-ins, NULs and unknown units,
// and values read by the rules, whose stores the walk must still fill.
class random_rows : public writer_test {
protected:
    // Gives 0 to n - 1; n must not be 0, since it is the divisor.
    std::uint32_t pick(std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); }
    bool chance(std::uint32_t percent) { return pick(100) < percent; }

    std::vector<std::uint16_t> some_units(std::size_t most)
    {
        static constexpr std::uint16_t alphabet[] = {'a',  'B',  ' ',  0xBB,   0xAB,   0xAC,   0x09,
                                                     0x00, 0xE9, 0xA0, 0x2014, 0x3001, 0x4E00, 0x0416};
        // The length runs from 0 to most inclusive, so empty texts occur too.
        std::vector<std::uint16_t> u(pick(static_cast<std::uint32_t>(most) + 1));
        // Plain letters make up about 70 percent, so that the special units mostly stand inside
        // ordinary text and not only next to each other.
        for (std::uint16_t& c : u)
            c = chance(70) ? static_cast<std::uint16_t>('a' + pick(26)) : alphabet[pick(std::size(alphabet))];
        return u;
    }

    // Builds a definition into the field table; small[i]: field i holds 0 to 3
    // only, so it can count or enable later fields.
    void make_definition(std::vector<bool>& small)
    {
        static constexpr ddf::field_type types[] = {ddf::T_UINT,    ddf::T_INT,  ddf::T_HEX,  ddf::T_FLOAT,
                                                    ddf::T_UCHAR,   ddf::T_CHAR, ddf::T_CHEX, ddf::T_CNTR,
                                                    ddf::T_UNICODE, ddf::T_ASCF, ddf::T_MTX,  ddf::T_MAT};
        if (chance(15))
            std::snprintf(r.field_table.settings.fs, sizeof r.field_table.settings.fs, "%s", " | ");
        r.field_table.settings.mtxcnt_out = chance(80);
        r.field_table.settings.matcnt_out = chance(80);
        const int fields = 1 + static_cast<int>(pick(8));
        small.assign(fields, false);
        for (int i = 0; i < fields; ++i) {
            const ddf::field_type type = types[pick(std::size(types))];
            std::string name = "f" + std::to_string(i);
            std::vector<int> counters;
            // Only earlier fields qualify: a count or an enabling value must have been read before
            // the field that depends on it.
            for (int k = 0; k < i; ++k) {
                if (small[k])
                    counters.push_back(k);
            }
            const char* cntby = nullptr;
            if (!counters.empty() && chance(30))
                cntby = r.field_table.fields[counters[pick(static_cast<std::uint32_t>(counters.size()))]].name;
            ddf::field_def& f = add(type, name.c_str(), 1 + static_cast<std::int32_t>(pick(3)), cntby);
            // Counts reach 3 and soft runs from 1 to 4, so some values have no column and some
            // columns no value. A value without a column must still be read past.
            if (cntby || chance(20))
                f.soft = 1 + static_cast<std::int32_t>(pick(4));  // below, at or above the count
            // Records carry 0 to 2 names or pairs against 1 or 2 slots, so here too a count can
            // exceed its columns.
            if (type == ddf::T_MTX) {
                f.softm = 1 + static_cast<std::int32_t>(pick(2));
                f.softt = 1 + static_cast<std::int32_t>(pick(2));
            } else if (type == ddf::T_MAT) {
                f.softm = 1 + static_cast<std::int32_t>(pick(2));
            }
            if (!counters.empty() && chance(25)) {
                // One list with one condition is all that make_record evaluates; a richer rule
                // here needs the same change there, or the bytes will not match the definition.
                ddf::enbby_list& list = f.enbby[f.enbby_count++];
                list.slots[list.slot_count++] = {counters[pick(static_cast<std::uint32_t>(counters.size()))],
                                                 static_cast<std::int32_t>(pick(3))};
            }
            if ((type == ddf::T_INT || type == ddf::T_UCHAR) && chance(30))
                skipif(f, 0, static_cast<std::int32_t>(pick(3)), 0, 1);
            if (chance(10))
                f.ord = -1;  // OFF: read, not written
            // A counted field is left out because its own count may be 0, which would leave no
            // element for a later rule to read.
            small[i] = (type == ddf::T_UCHAR || type == ddf::T_UINT) && f.fixed_count == 1 && chance(60);
        }
    }

    // One record by the rules: last[i] is element 0 of field i as its store
    // holds it (a disabled field keeps the value of an earlier record).
    dat_bytes make_record(const std::vector<bool>& small, std::vector<std::uint32_t>& last)
    {
        dat_bytes d;
        for (std::int32_t i = 0; i < r.field_table.count; ++i) {
            const ddf::field_def& f = r.field_table.fields[i];
            // A disabled field adds no bytes and leaves last[i] alone, just as its store keeps the
            // earlier value for later rules.
            if (f.enbby_count != 0 &&
                last[f.enbby[0].slots[0].field] != static_cast<std::uint32_t>(f.enbby[0].slots[0].value))
                continue;
            const std::uint32_t n = f.fixed_count > 0 ? static_cast<std::uint32_t>(f.fixed_count) : last[f.cntby];
            for (std::uint32_t j = 0; j < n; ++j) {
                // Small fields stay within 0 to 3, also after the override below, so a field they
                // count has at most 3 elements.
                std::uint32_t v = small[i] ? pick(4) : static_cast<std::uint32_t>(rng());
                if (chance(30))
                    v = pick(3);  // SKIPIF's range and the common small values
                switch (f.type) {
                case ddf::T_UCHAR:
                case ddf::T_CHAR:
                case ddf::T_CHEX:
                    d.u8(v & 0xFF);
                    v &= 0xFF;
                    break;
                case ddf::T_CNTR:
                    // The written value is masked but v is not, which does no harm: a CNTR is not
                    // marked small, so no rule looks at its entry in last.
                    d.compact(v & 0x1FFFFF);
                    break;
                case ddf::T_UNICODE:
                    if (chance(3))
                        d.unicode_units(std::vector<std::uint16_t>(1100, 'x'));  // truncated, with its line
                    else
                        d.unicode_units(some_units(6));
                    break;
                case ddf::T_ASCF: {
                    std::vector<std::uint16_t> u = some_units(6);
                    // Half the texts use the wide form and half the 8-bit one, where a unit keeps
                    // only its low byte: 0x4E00 turns into a NUL.
                    if (chance(50)) {
                        d.compact(static_cast<std::uint32_t>(u.size()), true).units(u);
                    } else {
                        d.compact(static_cast<std::uint32_t>(u.size()));
                        for (std::uint16_t c : u)
                            d.u8(c & 0xFF);
                    }
                    break;
                }
                case ddf::T_MTX:
                    // Meshes and textures have the same layout, a count and then that many names,
                    // so the loop writes the two parts in the order they are read.
                    for (int part = 0; part < 2; ++part) {
                        std::uint32_t names = pick(3);
                        d.u32(names);
                        for (std::uint32_t k = 0; k < names; ++k) {
                            if (chance(4))
                                d.unicode_units(std::vector<std::uint16_t>(1100, 'y'));  // truncated, with its line
                            else
                                d.unicode_units(some_units(4));
                        }
                    }
                    break;
                case ddf::T_MAT: {
                    std::uint32_t pairs = pick(3);
                    d.u32(pairs);
                    for (std::uint32_t k = 0; k < 2 * pairs; ++k)
                        d.u32(static_cast<std::uint32_t>(rng()));
                    break;
                }
                default:
                    d.u32(v);
                    break;
                }
                // Rules look at element 0 only, so later elements must not replace it.
                if (j == 0)
                    last[i] = v;
            }
        }
        return d;
    }

    // The fixed seed repeats the same sequence in each run, so the definition number in a
    // failure's trace leads back to the same case.
    std::mt19937 rng{20261225};
};

TEST_F(random_rows, the_walk_writes_what_the_stores_give)
{
    for (int definition = 0; definition < 300; ++definition) {
        ddf::release_all_stores(r);
        ddf::clear_field_table(r.field_table);
        disasm::reset_char_conversion(stats);
        std::vector<bool> small;
        make_definition(small);
        SCOPED_TRACE("definition " + std::to_string(definition));
        prepare();
        // Zeros match the rule-read stores as a pass starts: until a counting field has been read,
        // fields that depend on it see 0.
        std::vector<std::uint32_t> last(r.field_table.count, 0);
        // Six records share the stores and last, which gives disabled fields an earlier value to
        // keep.
        for (int record = 0; record < 6; ++record)
            row(make_record(small, last));
        // The replay cannot wait for tear-down, because the next round clears the table and
        // rebuilds plan and layout.
        check_walk();
        // Stops at the first definition that fails, as the remaining ones could bury its trace
        // under hundreds of similar messages.
        if (HasFailure())
            return;
    }
}
