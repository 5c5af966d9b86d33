// The text table writer: column order, header names, rows with empty and
// skipped values, MTX and MAT layouts, separators and every value format.
// Rows are produced from encoded records through the conversion-pass reader.
#include "table_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "dat_reader.h"
#include "disasm_fixture.h"
#include "sizing_pass.h"

namespace {

using disasm::dat_cursor;
using disasm_test::dat_bytes;

class writer_test : public disasm_test::table_fixture {
protected:
    // Sets up stores and the column order; returns the header line.
    std::string prepare()
    {
        EXPECT_EQ(disasm::setup_value_stores(r, plan), 0);
        disasm::build_column_order(r.field_table, layout);
        disasm::settle_columns(layout);
        disasm::text_out out;
        disasm::write_header(out, layout);
        return std::string(out.view());
    }
    // Reads one record from the bytes and returns its row.
    std::string row(const dat_bytes& d)
    {
        bytes = d.vec();
        dat_cursor in({bytes.data(), bytes.size()});
        std::int32_t counts[ddf::max_fields];
        disasm::read_record(r, in, plan, counts, stats);
        EXPECT_EQ(in.left(), 0u) << "record not read whole";
        disasm::text_out out;
        disasm::write_row(out, layout, counts);
        return std::string(out.view());
    }
    std::vector<std::int32_t> order()
    {
        auto o = disasm::column_order(layout);
        return {o.begin(), o.end()};
    }

    disasm::record_plan plan;
    disasm::table_layout layout;
    std::vector<std::uint8_t> bytes;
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
    EXPECT_EQ(row(dat_bytes().u32(1).unicode("a").u32(1).unicode("b")), "a\t\tb\n");
}

TEST_F(writer_test, mtx_with_soft_two_names_columns_from_each_value)
{
    ddf::field_def& m = add(ddf::T_MTX, "mtx", 2);
    m.softm = 1;
    m.softt = 1;
    EXPECT_EQ(prepare(), "mtx[0]_cntm\tmtx[0]_m[0]\tmtx[0]_cntt\tmtx[0]_t[0]\t"
                         "mtx[1]_cntm\tmtx[1]_m[0]\tmtx[1]_cntt\tmtx[1]_t[0]\n");
}

TEST_F(writer_test, mat_value_with_and_without_count)
{
    ddf::field_def& m = add(ddf::T_MAT, "mat");
    m.softm = 2;
    EXPECT_EQ(prepare(), "mat_cnt\tmat_m[0]_id\tmat_m[0]_cnt\tmat_m[1]_id\tmat_m[1]_cnt\n");
    EXPECT_EQ(row(dat_bytes().u32(1).i32(7).i32(3)), "1\t7\t3\t\t\n");
    EXPECT_EQ(row(dat_bytes().u32(0)), "0\t\t\t\t\n");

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
    EXPECT_EQ(line, "0" + std::string(1 + 10 + 5, '\t') + "5\n");
}

TEST_F(writer_test, values_beyond_the_count_are_empty)
{
    add(ddf::T_UCHAR, "n");
    ddf::field_def& v = add(ddf::T_UNICODE, "v", 1, "n");
    v.soft = 3;
    add(ddf::T_UINT, "tail");
    EXPECT_EQ(prepare(), "n\tv[0]\tv[1]\tv[2]\ttail\n");
    EXPECT_EQ(row(dat_bytes().u8(1).unicode("x").u32(4)), "1\tx\t\t\t4\n");
    EXPECT_EQ(row(dat_bytes().u8(0).u32(4)), "0\t\t\t\t4\n");
}

TEST_F(writer_test, skipif_entries_empty_the_values_they_cover)
{
    ddf::field_def& s = add(ddf::T_INT, "stats", 8);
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
    EXPECT_EQ(row(dat_bytes().u32(1).u32(2).u32(3).u32(4).u32(5).u32(6)), "4\t2\t5\t1\t6\n");
}

TEST_F(writer_test, ord_ignore_keeps_definition_order)
{
    r.field_table.settings.ord_ignore = 1;
    add(ddf::T_UINT, "a");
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
    d.u32(4294967295u).i32(-2147483647 - 1);
    d.u32(255).u32(0).u32(0xDEADBEEF);
    d.u8(0xFF).u8(0xFF).u8(0x7F).u8(0x0A).u8(0);
    d.compact(2097151);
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
    EXPECT_EQ(row(dat_bytes().f32(inf).f32(-inf).f32(nan).f32(-nan)), "inf\t-inf\tnan\t-nan\n");
}

TEST(hex_format, matches_printf_upper_case)
{
    for (std::uint32_t v : {0u, 1u, 9u, 10u, 15u, 16u, 0xABCu, 0x10000000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        disasm::text_out out;
        out.put_hex(v);
        char expect[16];
        std::snprintf(expect, sizeof expect, "%X", v);
        EXPECT_EQ(out.view(), expect);
    }
}

}  // namespace
