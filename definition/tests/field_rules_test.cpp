// Tests of the field rules against hand-filled value stores: ENBBY lists as
// alternatives of conditions, counts from counting fields with their check,
// SKIPIF coverage, and the per-type order of compare_element.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "ddf_test_util.h"
#include "field_rules.h"
#include "value_store.h"

namespace {

using namespace ddf;

// Puts raw values into the stores of hand-made fields and asks the field rules about them. A test
// adds fields, which also creates their stores, then attaches ENBBY lists or SKIPIF entries and
// writes cells through u8_store, u32_store or string_store. The rules read the table and the
// stores as they stand at the call, so a test can change a cell and ask again. Fields refer to
// each other by table index, which follows the order of the add calls. Stores are released before
// the base fixture is torn down.
class field_rules : public ddf_test::pooler_fixture {
protected:
    void SetUp() override
    {
        pooler_fixture::SetUp();
        clear_field_table(r.field_table);
    }
    void TearDown() override
    {
        // Has to come first, while the table still holds the pointers to the stores.
        release_all_stores(r);
        pooler_fixture::TearDown();
    }

    // Appends a field of type t with a fixed count (or counted by cntby) and its store.
    field_def& add(field_type t, const char* name, std::int32_t fixed = 1, std::int32_t cntby = -1)
    {
        field_def& f = r.field_table.fields[r.field_table.count];
        f.index = r.field_table.count++;
        std::snprintf(f.name, sizeof f.name, "%s", name);
        f.type = t;
        f.fixed_count = fixed;
        f.cntby = cntby;
        // Comes after type and counts are set, because the store is made for them. A result of 0
        // means success.
        EXPECT_EQ(create_store(r, f), 0);
        return f;
    }

    // Slots given in one call must hold together; another call adds an alternative. An empty list
    // is allowed and has a test of its own.
    static void add_list(field_def& f, std::initializer_list<enbby_slot> slots)
    {
        enbby_list& l = f.enbby[f.enbby_count++];
        l.slot_count = 0;
        for (const enbby_slot& s : slots)
            l.slots[l.slot_count++] = s;
    }

    // Both index bounds and both value bounds are inclusive. The caller picks the member of the
    // cell that suits the field's type.
    static void add_skip(field_def& f, std::int32_t lo_i, std::int32_t hi_i, bound_cell lo, bound_cell hi)
    {
        f.skipif[f.skipif_count++] = skipif_entry{lo_i, hi_i, lo, hi};
    }

    // Gives the bit pattern of a float for the 32-bit cells of a store. A plain conversion would
    // change the value, turning 0.5 into 0.
    static std::uint32_t float_bits(float v)
    {
        std::uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    }
};

TEST_F(field_rules, lists_are_alternatives_and_slots_conditions)
{
    field_def& x = add(T_UINT, "x");
    field_def& y = add(T_UINT, "y");
    field_def& z = add(T_UINT, "z");
    field_def& f = add(T_UINT, "f");
    // Enabled when x is 1 and y is 2, or, by the next list, when z is 3. The case 1, 5, 4 meets
    // half of the first list and nothing of the second, so it is disabled.
    add_list(f, {{0, 1}, {1, 2}});
    add_list(f, {{2, 3}});
    struct {
        std::uint32_t x, y, z;
        bool disabled;
    } cases[] = {{1, 2, 0, false}, {9, 9, 3, false}, {1, 2, 3, false}, {1, 5, 4, true}, {0, 2, 4, true}};
    for (auto c : cases) {
        u32_store(x)[0] = c.x;
        u32_store(y)[0] = c.y;
        u32_store(z)[0] = c.z;
        EXPECT_EQ(field_disabled(r, f), c.disabled) << c.x << " " << c.y << " " << c.z;
    }
}

TEST_F(field_rules, fields_without_lists_or_with_an_empty_list_are_enabled)
{
    field_def& x = add(T_UINT, "x");
    field_def& f = add(T_UINT, "f");
    EXPECT_FALSE(field_disabled(r, f));
    // Asks for 7 while x holds 1, so the field is disabled until another list lets it through.
    add_list(f, {{0, 7}});
    u32_store(x)[0] = 1;
    EXPECT_TRUE(field_disabled(r, f));
    // A list without conditions has none that can fail, so it enables the field even though the
    // list before it does not match.
    add_list(f, {});
    EXPECT_FALSE(field_disabled(r, f));
}

// The slot value is taken at the enabling field's width; the enabling field's
// own state in the record does not matter, only what its store holds.
TEST_F(field_rules, slots_compare_at_the_enabling_fields_width)
{
    field_def& c = add(T_UCHAR, "c");
    field_def& s = add(T_CHAR, "s");
    field_def& g = add(T_UINT, "gate");
    field_def& f = add(T_UINT, "f");
    u8_store(c)[0] = 4;
    // 260 is 0x104 and its low byte is 4, which equals what the UCHAR store holds.
    add_list(f, {{0, 260}});
    EXPECT_FALSE(field_disabled(r, f));
    // Drops the first list, so the next result rests on the slot for s alone; add_list resets the
    // slot count of the reused list.
    f.enbby_count = 0;
    u8_store(s)[0] = 0xFF;
    // The low byte of -1 is 0xFF, the byte held by s.
    add_list(f, {{1, -1}});
    EXPECT_FALSE(field_disabled(r, f));
    add_list(s, {{2, 1}});  // s itself is disabled in this record
    u32_store(g)[0] = 0;
    ASSERT_TRUE(field_disabled(r, s));
    EXPECT_FALSE(field_disabled(r, f));
}

TEST_F(field_rules, element_count_from_fixed_or_counting_field)
{
    field_def& ch = add(T_CHAR, "ch");
    field_def& in = add(T_INT, "in");
    field_def& cn = add(T_CNTR, "cn");
    // The last arguments here and below are the indices 0, 1 and 2 of ch, in and cn.
    field_def& by_char = add(T_UINT, "by_char", -1, 0);
    field_def& by_int = add(T_UINT, "by_int", -1, 1);
    field_def& by_cntr = add(T_UINT, "by_cntr", -1, 2);
    field_def& fixed = add(T_UINT, "fixed", 7);

    EXPECT_EQ(element_count(r, fixed), 7);
    u8_store(ch)[0] = 0xFF;  // -1 as CHAR, fetched zero-extended
    // 255 is within the limit and passes. The same -1 held in an INT field is refused below.
    EXPECT_EQ(element_count_checked(r, by_char), 255);

    // 1024 is the largest count accepted. The message shows the held bits as a signed number, so
    // 0xFFFFFFFF appears as -1.
    struct {
        std::uint32_t held;
        std::int32_t result;
        std::string out;
    } cases[] = {
        {0, 0, ""},
        {1024, 1024, ""},
        {1025, -1, "Counting field 'in' referenced by 'by_int' is inappropriate (1025).\n"},
        {0xFFFFFFFF, -1, "Counting field 'in' referenced by 'by_int' is inappropriate (-1).\n"},
        {0x80000000, -1, "Counting field 'in' referenced by 'by_int' is inappropriate (-2147483648).\n"},
    };
    for (const auto& c : cases) {
        u32_store(in)[0] = c.held;
        // The unchecked form hands back even a refused count, so callers that need a usable number
        // go through the checked one.
        EXPECT_EQ(element_count(r, by_int), static_cast<std::int32_t>(c.held));
        message_capture cap;
        capture_messages(r.messages, &cap);
        EXPECT_EQ(element_count_checked(r, by_int), c.result) << c.held;
        capture_messages(r.messages, nullptr);
        EXPECT_EQ(cap.out, c.out);
    }
    u32_store(cn)[0] = 3;
    EXPECT_EQ(element_count_checked(r, by_cntr), 3);
}

TEST_F(field_rules, skip_entries_cover_index_and_value_ranges)
{
    field_def& a = add(T_INT, "a", 6);
    // elements 1 to 3 holding -1 to 1; every element holding 100
    add_skip(a, 1, 3, bound_cell{-1}, bound_cell{1});
    add_skip(a, INT32_MIN, INT32_MAX, bound_cell{100}, bound_cell{100});
    const std::int32_t held[6] = {0, -1, 2, 1, 100, -2};
    // Element 0 holds 0, which fits the first entry's values but not its indices 1 to 3. Element 4
    // is skipped by the second entry, and elements 2 and 5 fit neither.
    const bool skipped[6] = {false, true, false, true, true, false};
    for (int j = 0; j < 6; ++j) {
        u32_store(a)[j] = static_cast<std::uint32_t>(held[j]);
        EXPECT_EQ(element_skipped(a, j), skipped[j]) << j;
    }
}

TEST_F(field_rules, skip_entries_on_floats_skip_nan_inside_the_index_range)
{
    field_def& f = add(T_FLOAT, "f", 3);
    bound_cell lo, hi;
    lo.f = 0.5f;
    hi.f = 1.5f;
    add_skip(f, 0, 1, lo, hi);
    u32_store(f)[0] = float_bits(std::numeric_limits<float>::quiet_NaN());
    u32_store(f)[1] = float_bits(2.0f);
    u32_store(f)[2] = float_bits(std::numeric_limits<float>::quiet_NaN());
    // A NaN lies within no bounds, yet it is skipped where the index fits.
    EXPECT_TRUE(element_skipped(f, 0));
    EXPECT_FALSE(element_skipped(f, 1));
    EXPECT_FALSE(element_skipped(f, 2));  // outside the index range
    // Exactly the upper bound, which still belongs to the range.
    u32_store(f)[1] = float_bits(1.5f);
    EXPECT_TRUE(element_skipped(f, 1));
}

TEST_F(field_rules, compare_uses_each_types_order)
{
    field_def& u = add(T_UINT, "u");
    field_def& i = add(T_INT, "i");
    field_def& uc = add(T_UCHAR, "uc");
    field_def& c = add(T_CHAR, "c");
    field_def& fl = add(T_FLOAT, "fl");
    field_def& s = add(T_ASCF, "s");
    u32_store(u)[0] = 1;
    u32_store(i)[0] = 1;
    u8_store(uc)[0] = 1;
    u8_store(c)[0] = 1;
    u32_store(fl)[0] = float_bits(1.0f);
    std::strcpy(string_store(s)[0].text, "beta");

    const std::uint32_t minus_one = 0xFFFFFFFF;
    // The sign tells where the passed value lies against the held one: 1 above, -1 below, 0 equal.
    EXPECT_EQ(compare_element(u, 0, &minus_one), 1);   // unsigned: above 1
    EXPECT_EQ(compare_element(i, 0, &minus_one), -1);  // signed: below 1
    EXPECT_EQ(compare_element(uc, 0, &minus_one), 1);  // low byte 255
    EXPECT_EQ(compare_element(c, 0, &minus_one), -1);  // low byte -1
    const std::uint32_t two_fifty_seven = 257;         // low byte 1
    EXPECT_EQ(compare_element(uc, 0, &two_fifty_seven), 0);
    EXPECT_EQ(compare_element(c, 0, &two_fifty_seven), 0);
    const std::uint32_t half = float_bits(0.5f);
    const std::uint32_t nan = float_bits(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(compare_element(fl, 0, &half), -1);
    // A NaN counts as equal, although it is neither above nor below 1.
    EXPECT_EQ(compare_element(fl, 0, &nan), 0);
    // For string fields the passed pointer is the text itself, not a cell.
    EXPECT_EQ(compare_element(s, 0, "alpha"), -1);
    EXPECT_EQ(compare_element(s, 0, "beta"), 0);
    EXPECT_EQ(compare_element(s, 0, "gamma"), 1);
}

TEST_F(field_rules, fetch_copies_at_the_fields_width)
{
    field_def& c = add(T_CHAR, "c");
    field_def& h = add(T_HEX, "h");
    field_def& s = add(T_UNICODE, "s");
    u8_store(c)[0] = 0xFF;
    u32_store(h)[0] = 0xDEADBEEF;
    std::strcpy(string_store(s)[0].text, "text");
    std::uint32_t cell = 0;
    fetch_element(c, 0, &cell);
    // The byte 0xFF arrives as 255 and not as -1: the rest of the cell is zero and no sign is
    // carried over.
    EXPECT_EQ(cell, 255u);
    fetch_element(h, 0, &cell);
    EXPECT_EQ(cell, 0xDEADBEEFu);
    // Filled with x so that a copy without its terminator would show as extra letters.
    char text[16] = "xxxxxxxxxxxxxxx";
    fetch_element(s, 0, text);
    EXPECT_STREQ(text, "text");
}

}  // namespace

namespace {

// Stores are released wherever in the table their fields lie, also past the
// current count, so that a later run never frees a store a second time.
TEST_F(field_rules, release_frees_and_clears_the_stores_of_any_field)
{
    // The table's count stays 0 here, so a release that stopped at the count would miss these
    // stores.
    for (std::int32_t at : {0, 1, 700, ddf::max_fields - 1}) {
        SCOPED_TRACE(at);
        field_def& f = r.field_table.fields[at];
        f.type = T_ASCF;
        f.fixed_count = 2;
        ASSERT_EQ(create_store(r, f), 0);
        ASSERT_NE(f.store, nullptr);
        release_all_stores(r);
        EXPECT_EQ(f.store, nullptr);
        ASSERT_EQ(create_store(r, f), 0);  // frees nothing twice
        release_all_stores(r);
        EXPECT_EQ(f.store, nullptr);
        std::memset(&f, 0, sizeof f);  // the table's reset clears only the fields in use
    }
}

}  // namespace
