// Value-store set-up and the sizing pass: default soft limits, the limits
// raised by the data, the record failures with their messages, and the
// checks that keep every later read inside the input and the stores.
#include "sizing_pass.h"

#include <gtest/gtest.h>

#include "disasm_fixture.h"
#include "field_rules.h"

namespace {

using disasm::dat_cursor;
using disasm_test::dat_bytes;

// Builds small field tables and encoded records, runs them through store set-up and the sizing
// pass, and checks the limits, stores, messages and failing field that come out. Each scan sets up
// the stores, zeroes those the rules read, then walks the records with one cursor until a record
// fails or the count is reached. The soft limits rise in the field definitions themselves, so a
// test that scans several definitions releases the stores and clears the table in between. The
// fixture's failed_field has a meaning only after a failure, and its left only after a full pass.
class sizing_test : public disasm_test::table_fixture {
protected:
    // Sets up the stores and scans every record in the bytes. Returns the
    // index of the failing record, or -1 when all passed.
    int scan(const dat_bytes& d, int records)
    {
        // The cursor reads from this member's storage, so the vector must not be changed until the
        // scan is over.
        bytes = d.vec();
        reg_soft = 0;
        // The value -2 keeps a failed set-up apart from a record index (0 and up) and from -1,
        // which means that every record passed.
        if (disasm::setup_value_stores(r, plan) != 0)
            return -2;
        disasm::zero_rule_stores(r);
        dat_cursor in({bytes.data(), bytes.size()});
        for (int rec = 0; rec < records; ++rec) {
            if (disasm::scan_record(r, in, plan, &failed_field, reg_soft) != 0)
                return rec;
        }
        // Reached only when no record failed; a test that expects 0 here proves that the scan
        // consumed exactly the bytes the records hold.
        left = in.left();
        return -1;
    }

    std::vector<std::uint8_t> bytes;
    std::int32_t failed_field = -1;
    std::int32_t reg_soft = 0;
    disasm::record_plan plan;
    std::size_t left = 0;
};

TEST_F(sizing_test, setup_settles_unset_soft_limits_and_keeps_given_ones)
{
    add(ddf::T_UINT, "n");
    ddf::field_def& fixed = add(ddf::T_INT, "stats", 8);
    ddf::field_def& counted = add(ddf::T_UNICODE, "names", 1, "n");
    ddf::field_def& given = add(ddf::T_UINT, "ids", 1, "n");
    given.soft = 3;
    ddf::field_def& mtx = add(ddf::T_MTX, "model");
    ddf::field_def& mtx_given = add(ddf::T_MTX, "model2");
    mtx_given.softm = 2;
    mtx_given.softt = 4;
    ddf::field_def& mat = add(ddf::T_MAT, "mats");
    ASSERT_EQ(disasm::setup_value_stores(r, plan), 0);
    // A fixed count settles the limit at once (8 elements, 8 columns), while a counted field
    // starts at 1 and waits for the data to raise it.
    EXPECT_EQ(fixed.soft, 8);
    EXPECT_EQ(counted.soft, 1);
    EXPECT_EQ(given.soft, 3);
    EXPECT_EQ(mtx.soft, 1);
    EXPECT_EQ(mtx.softm, 1);
    EXPECT_EQ(mtx.softt, 1);
    EXPECT_EQ(mtx_given.softm, 2);
    EXPECT_EQ(mtx_given.softt, 4);
    EXPECT_EQ(mat.softm, 1);
    // The store has room for 1024 elements although soft is still 1: the count is known only as
    // records are read, so the last slot, 1023, must be usable from the start.
    EXPECT_EQ(ddf::store_capacity(counted), 1024);
    ASSERT_NE(counted.store, nullptr);
    EXPECT_EQ(ddf::string_store(counted)[1023].count, 0);
    EXPECT_NE(ddf::string_store(counted)[1023].text, nullptr);
    EXPECT_EQ(cap.out, "");
}

TEST_F(sizing_test, counted_field_soft_rises_to_its_largest_count)
{
    add(ddf::T_UINT, "n");
    ddf::field_def& names = add(ddf::T_UNICODE, "names", 1, "n");
    dat_bytes d;
    // The counts run 3, 5, 1: the limit climbs to 5 and the smaller last record must not lower it.
    d.u32(3).unicode("a").unicode("b").unicode("c");
    d.u32(5).unicode("a").unicode("b").unicode("c").unicode("d").unicode("e");
    d.u32(1).unicode("z");
    EXPECT_EQ(scan(d, 3), -1);
    EXPECT_EQ(names.soft, 5);
    EXPECT_EQ(reg_soft, 5);
    EXPECT_EQ(left, 0u);
}

TEST_F(sizing_test, counter_zero_in_every_record_keeps_soft_one)
{
    add(ddf::T_CHAR, "n");
    ddf::field_def& v = add(ddf::T_UINT, "v", 1, "n");
    EXPECT_EQ(scan(dat_bytes().u8(0).u8(0), 2), -1);
    // The field keeps one column although no record has a value for it; reg_soft stays 0 because
    // no count was met that could raise it.
    EXPECT_EQ(v.soft, 1);
    EXPECT_EQ(reg_soft, 0);
}

TEST_F(sizing_test, disabled_counted_field_raises_nothing)
{
    add(ddf::T_UINT, "on");
    add(ddf::T_UINT, "n");
    ddf::field_def& v = add(ddf::T_UCHAR, "v", 1, "n");
    enbby(v, {{"on", 1}});
    // Record 0 has on = 0 and n = 9 but no bytes for v, so the 9 must not count. Record 1 has on =
    // 1, n = 2 and two bytes, which gives 2.
    EXPECT_EQ(scan(dat_bytes().u32(0).u32(9).u32(1).u32(2).u8(1).u8(2), 2), -1);
    EXPECT_EQ(v.soft, 2);
    EXPECT_EQ(reg_soft, 2);
}

TEST_F(sizing_test, counting_field_keeps_its_last_value_while_disabled)
{
    add(ddf::T_UINT, "on");
    ddf::field_def& n = add(ddf::T_UCHAR, "n");
    enbby(n, {{"on", 1}});
    ddf::field_def& v = add(ddf::T_UCHAR, "v", 1, "n");
    // Record 0 reads n = 2; record 1 has no n but still counts 2 elements.
    EXPECT_EQ(scan(dat_bytes().u32(1).u8(2).u8(7).u8(8).u32(0).u8(9).u8(10), 2), -1);
    EXPECT_EQ(v.soft, 2);
    EXPECT_EQ(left, 0u);
}

TEST_F(sizing_test, count_of_1024_passes_and_1025_fails_with_the_counting_message)
{
    add(ddf::T_UINT, "n");
    add(ddf::T_UCHAR, "v", 1, "n");
    EXPECT_EQ(scan(dat_bytes().u32(1024).raw(std::string(1024, 'x')), 1), -1);
    EXPECT_EQ(r.field_table.fields[1].soft, 1024);

    ddf::release_all_stores(r);
    // All 1025 bytes are present, so it is the limit that fails record 0 and not the end of the
    // input.
    EXPECT_EQ(scan(dat_bytes().u32(1025).raw(std::string(1025, 'x')), 1), 0);
    EXPECT_EQ(failed_field, 1);
    EXPECT_EQ(cap.out, "Counting field 'n' referenced by 'v' is inappropriate (1025).\n");
}

TEST_F(sizing_test, mtx_counts_above_8_fail_with_the_meshtex_message)
{
    add(ddf::T_UINT, "id");
    ddf::field_def& m = add(ddf::T_MTX, "model");
    dat_bytes d;
    d.u32(1).u32(9);
    for (int i = 0; i < 9; ++i)
        d.unicode("m");
    d.u32(0);
    EXPECT_EQ(scan(d, 1), 0);
    EXPECT_EQ(failed_field, 1);
    EXPECT_EQ(cap.out, "Read CNT in MESHTEX field 'model' too high.\n");
    // A refused count leaves the limit as set-up made it; 9 must not reach the column layout.
    EXPECT_EQ(m.softm, 1);
}

struct mtx_count_case {
    std::uint32_t meshes;
    std::uint32_t textures;
    bool passes;
};

TEST_F(sizing_test, mtx_count_limits)
{
    // Either count alone is enough to fail the record: {9, 0} stops at the meshes, {8, 9} passes
    // them and stops at the textures.
    const mtx_count_case cases[] = {{8, 8, true}, {9, 0, false}, {0, 9, false}, {8, 9, false}};
    for (const mtx_count_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.meshes << " meshes, " << c.textures << " textures");
        // Stores are reached through the fields' store pointers, so they are released before the
        // table that holds those pointers is cleared.
        ddf::release_all_stores(r);
        ddf::clear_field_table(r.field_table);
        cap.out.clear();
        ddf::field_def& m = add(ddf::T_MTX, "model");
        dat_bytes d;
        d.u32(c.meshes);
        for (std::uint32_t k = 0; k < c.meshes; ++k)
            d.unicode("m");
        d.u32(c.textures);
        for (std::uint32_t k = 0; k < c.textures; ++k)
            d.unicode("t");
        EXPECT_EQ(scan(d, 1), c.passes ? -1 : 0);
        if (c.passes) {
            EXPECT_EQ(m.softm, 8);
            EXPECT_EQ(m.softt, 8);
            EXPECT_EQ(cap.out, "");
        } else {
            EXPECT_EQ(cap.out, "Read CNT in MESHTEX field 'model' too high.\n");
        }
    }
}

TEST_F(sizing_test, mtx_raises_mesh_and_texture_slots_separately)
{
    ddf::field_def& m = add(ddf::T_MTX, "model");
    dat_bytes d;
    // Record 0 has 2 meshes and no textures, record 1 no meshes and 8 textures. Each maximum is
    // kept by itself, giving 2 and 8 although no single record has both.
    d.u32(2).unicode("a").unicode("b").u32(0);
    d.u32(0).u32(8);
    for (int i = 0; i < 8; ++i)
        d.unicode("t");
    EXPECT_EQ(scan(d, 2), -1);
    EXPECT_EQ(m.softm, 2);
    EXPECT_EQ(m.softt, 8);
    EXPECT_EQ(cap.out, "");
}

TEST_F(sizing_test, mtx_texture_count_missing_fails_with_the_meshtex_message)
{
    add(ddf::T_MTX, "model");
    // After the mesh name a single byte is left, too little for the texture count. The message is
    // the one for a count that is too high, so its wording does not tell the two cases apart.
    EXPECT_EQ(scan(dat_bytes().u32(1).unicode("a").u8(0), 1), 0);
    EXPECT_EQ(cap.out, "Read CNT in MESHTEX field 'model' too high.\n");
}

struct mat_case {
    std::uint32_t count;
    bool passes;
};

TEST_F(sizing_test, mat_count_limits)
{
    // The last count would be -1 as a signed number; it must fail as too high and not slip under
    // the limit as a negative one.
    const mat_case cases[] = {{0, true}, {128, true}, {129, false}, {0xFFFFFFFFu, false}};
    for (const mat_case& c : cases) {
        ddf::release_all_stores(r);
        ddf::clear_field_table(r.field_table);
        cap.out.clear();
        ddf::field_def& m = add(ddf::T_MAT, "mats");
        dat_bytes d;
        d.u32(c.count);
        // Refused counts get no pairs: the message must be about the count, which shows that it is
        // checked before any pair is looked for.
        for (std::uint32_t k = 0; c.passes && k < c.count; ++k)
            d.i32(1).i32(2);
        EXPECT_EQ(scan(d, 1), c.passes ? -1 : 0) << c.count;
        if (c.passes) {
            EXPECT_EQ(m.softm, c.count == 0 ? 1 : static_cast<std::int32_t>(c.count));
            EXPECT_EQ(cap.out, "");
        } else {
            EXPECT_EQ(cap.out, "Read CNT in MAT field 'mats' too high.\n");
        }
    }
}

TEST_F(sizing_test, short_fixed_read_fails_without_a_message)
{
    add(ddf::T_UINT, "id");
    add(ddf::T_INT, "stats", 3);
    // Two of the three integers are whole and one byte of the third is there. The field fails as a
    // unit, and the scan itself prints nothing.
    EXPECT_EQ(scan(dat_bytes().u32(1).i32(1).i32(2).u8(3), 1), 0);
    EXPECT_EQ(failed_field, 1);
    EXPECT_EQ(cap.out, "");
}

TEST_F(sizing_test, fewer_records_than_counted_fail_at_the_first_field)
{
    add(ddf::T_UINT, "id");
    add(ddf::T_UINT, "v");
    // Eight bytes make one record of two fields, so the second record, index 1, finds nothing for
    // its first field.
    EXPECT_EQ(scan(dat_bytes().u32(1).u32(2), 2), 1);
    EXPECT_EQ(failed_field, 0);
}

TEST_F(sizing_test, cntr_cut_off_inside_a_compact_integer_fails)
{
    add(ddf::T_CNTR, "c", 2);
    // The first element is whole; the byte 0x45 announces a following byte that the input does not
    // have.
    EXPECT_EQ(scan(dat_bytes().compact(100).u8(0x45), 1), 0);
    EXPECT_EQ(failed_field, 0);
}

TEST_F(sizing_test, cntr_values_land_in_the_store_for_the_rules)
{
    ddf::field_def& c = add(ddf::T_CNTR, "c");
    add(ddf::T_UCHAR, "v", 1, "c");
    // The count 300 comes from a compact integer, so it must be decoded during sizing: the next
    // field's length depends on it.
    EXPECT_EQ(scan(dat_bytes().compact(300, true, 3).raw(std::string(300, 'v')), 1), -1);
    EXPECT_EQ(ddf::u32_store(c)[0], 300u);  // the flag is dropped, the longer form accepted
    EXPECT_EQ(r.field_table.fields[1].soft, 300);
    EXPECT_EQ(left, 0u);
}

struct past_end_case {
    const char* what;
    ddf::field_type type;
    dat_bytes bytes;
};

// A string or list whose data run past the end of the input fails the record
// even when it is the last thing in the file.
TEST_F(sizing_test, data_running_past_the_end_fail_the_record)
{
    // Each entry promises more than it holds. UNICODE lengths count bytes, so 6 against one
    // two-byte unit is short, and -2 read as unsigned is far beyond the end. The MAT entry needs
    // four integers for its 2 pairs and has three.
    const past_end_case cases[] = {
        {"unicode", ddf::T_UNICODE, dat_bytes().u32(6).units({'a'})},
        {"unicode negative length", ddf::T_UNICODE, dat_bytes().i32(-2).units({'a'})},
        {"ascf 8-bit", ddf::T_ASCF, dat_bytes().compact(5).raw("ab")},
        {"ascf wide", ddf::T_ASCF, dat_bytes().compact(3, true).units({'a', 'b'})},
        {"mtx name", ddf::T_MTX, dat_bytes().u32(1).u32(10).units({'a'})},
        {"mat pairs", ddf::T_MAT, dat_bytes().u32(2).i32(1).i32(2).i32(3)},
    };
    for (const past_end_case& c : cases) {
        ddf::release_all_stores(r);
        ddf::clear_field_table(r.field_table);
        cap.out.clear();
        add(ddf::T_UINT, "id");
        add(c.type, "text");
        dat_bytes d;
        d.u32(1).raw(c.bytes.b);
        EXPECT_EQ(scan(d, 1), 0) << c.what;
        EXPECT_EQ(failed_field, 1) << c.what;
        EXPECT_EQ(cap.out, "Field 'text' runs past the end of the DAT file.\n") << c.what;
    }
}

TEST_F(sizing_test, missing_length_words_fail_without_a_message)
{
    add(ddf::T_UNICODE, "u");
    // Two bytes cannot hold a four-byte length word. Unlike a length that is read and then
    // overruns the input, this gives no message.
    EXPECT_EQ(scan(dat_bytes().u8(1).u8(0), 1), 0);
    EXPECT_EQ(cap.out, "");
    ddf::release_all_stores(r);
    ddf::clear_field_table(r.field_table);
    add(ddf::T_MTX, "m");
    EXPECT_EQ(scan(dat_bytes().u32(1), 1), 0);
    EXPECT_EQ(cap.out, "");
}

TEST_F(sizing_test, strings_are_skipped_not_decoded)
{
    add(ddf::T_UNICODE, "u");
    ddf::field_def& a = add(ddf::T_ASCF, "a");
    dat_bytes d;
    // Both strings are long, but sizing needs only their lengths to step over them, so no text is
    // stored and no character counter moves.
    d.u32(3000).raw(std::string(3000, 'u'));
    d.compact(70000).raw(std::string(70000, 'a'));
    EXPECT_EQ(scan(d, 1), -1);
    EXPECT_EQ(cap.out, "");  // truncation is the conversion pass's business
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(stats.counters.wide_strings, 0);
    EXPECT_EQ(ddf::string_store(a)[0].count, 0);
}

TEST_F(sizing_test, zeroing_resets_the_stores_the_rules_read)
{
    ddf::field_def& n = add(ddf::T_UINT, "n");
    ddf::field_def& c = add(ddf::T_UCHAR, "c", 1, "n");
    EXPECT_EQ(scan(dat_bytes().u32(2).u8(1).u8(2), 1), -1);
    EXPECT_EQ(ddf::u32_store(n)[0], 2u);
    EXPECT_EQ(ddf::u8_store(c)[1], 2u);
    // The conversion pass reads the same records again from the start. Without this, a field
    // disabled in the first record would begin with the value left by the last record of sizing.
    disasm::zero_rule_stores(r);
    EXPECT_EQ(ddf::u32_store(n)[0], 0u);
    EXPECT_EQ(ddf::u8_store(c)[1], 0u);
}

TEST_F(sizing_test, a_short_block_of_fixed_fields_fails_at_the_field_that_runs_out)
{
    add(ddf::T_UINT, "a");
    add(ddf::T_UCHAR, "b", 3);
    add(ddf::T_INT, "c");
    // Fields a and b take 7 of the 8 bytes, leaving 1 for c, so index 2 fails. In the second scan
    // 5 bytes give a its 4 and leave 1 for the 3 of b, so index 1 fails.
    EXPECT_EQ(scan(dat_bytes().u32(1).u8(1).u8(2).u8(3).u8(4), 1), 0);
    EXPECT_EQ(failed_field, 2);
    EXPECT_EQ(scan(dat_bytes().u32(1).u8(1), 1), 0);
    EXPECT_EQ(failed_field, 1);
}

}  // namespace
