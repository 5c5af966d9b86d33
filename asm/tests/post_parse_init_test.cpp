// Post-parse initialisation: settled soft limits, the refusals and their
// messages, and which fields get a value store.
#include "table_fixture.h"

namespace {

using namespace qxasm_test;
using ddf::T_ASCF;
using ddf::T_INT;
using ddf::T_MAT;
using ddf::T_MTX;
using ddf::T_UINT;
using ddf::T_UNICODE;

// Adds nothing to the fixture and only gives the tests their suite name. The run r, the captured
// messages, declare() and field() come from table_fixture.
class post_parse_init_test : public table_fixture {};

TEST_F(post_parse_init_test, settles_soft_from_fixed_count_and_creates_stores)
{
    // After type and name a spec gives the fixed count, the index of the counting field, then
    // SOFT, SOFTM and SOFTT, with -1 for not set. So "names" has no fixed count, is counted by
    // field 3, which is n, and has SOFT = 2.
    declare(r, {{T_UINT, "id"},
                {T_INT, "stats", 5},
                {T_INT, "wide", 2, -1, 4},
                {T_UINT, "n"},
                {T_UNICODE, "names", -1, 3, 2},
                {T_MAT, "mat", 1, -1, -1, 3}});
    ASSERT_EQ(qxasm::post_parse_init(r), 0);
    EXPECT_EQ(messages.out, "");
    // With no SOFT given, the fixed count becomes the soft limit: 1 for a plain field, 5 for
    // stats.
    EXPECT_EQ(field(0).soft, 1);
    EXPECT_EQ(field(1).soft, 5);
    EXPECT_EQ(field(2).soft, 4);  // an explicit SOFT above the count stays
    EXPECT_EQ(field(4).soft, 2);
    EXPECT_EQ(field(5).softm, 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(field(i).store, nullptr) << i;
    // A counted field holds the largest count a counting field may give.
    ddf::string_store(field(4))[1023].text[1023] = 'x';
}

TEST_F(post_parse_init_test, accepts_soft_limits_at_what_values_hold)
{
    // The largest limits accepted: 1024 counted elements, 8 mesh and 8 texture slots, 128 pairs,
    // and a SOFT equal to the fixed count. The refusals below try one more in each case.
    declare(r, {{T_UINT, "n"},
                {T_INT, "counted", -1, 0, 1024},
                {T_MTX, "m", 1, -1, -1, 8, 8},
                {T_MAT, "p", 1, -1, -1, 128},
                {T_INT, "fixed", 3, -1, 3}});
    ASSERT_EQ(qxasm::post_parse_init(r), 0);
    EXPECT_EQ(messages.out, "");
    // The last field has its store, so initialisation went through the whole table.
    EXPECT_NE(field(4).store, nullptr);
}

struct refusal_case {
    const char* what;
    field_spec field;
    const char* message;
};

TEST_F(post_parse_init_test, refusals_print_their_message)
{
    // A missing limit and one that is too large give different messages. For a MAT only SOFTM
    // matters: the case with SOFTT = 3 is still refused.
    const refusal_case cases[] = {
        {"counted without SOFT", {T_UINT, "v", -1, 0}, "Field 'v' has no soft limit but is cntby.\n"},
        {"MTX without SOFTT", {T_MTX, "m", 1, -1, -1, 4}, "MTX field 'm' must have both soft limits set (4 / -1).\n"},
        {"MTX without SOFTM",
         {T_MTX, "m", 1, -1, -1, -1, 2},
         "MTX field 'm' must have both soft limits set (-1 / 2).\n"},
        {"MAT without SOFTM", {T_MAT, "p", 1, -1, -1, -1, 3}, "MAT field 'p' must have both soft limit set (-1).\n"},
        {"fixed count above SOFT", {T_INT, "s", 8, -1, 3}, "Field 's' has 8 elements but a soft limit of only 3.\n"},
        {"fixed count one above SOFT",
         {T_INT, "s", 4, -1, 3},
         "Field 's' has 4 elements but a soft limit of only 3.\n"},
        {"SOFT beyond a counted value's",
         {T_INT, "s", -1, 0, 1025},
         "Soft limits of field 's' exceed what its values hold.\n"},
        {"MTX texture slots beyond a value's",
         {T_MTX, "m", 1, -1, -1, 1, 9},
         "Soft limits of field 'm' exceed what its values hold.\n"},
        {"MTX slots beyond a value's",
         {T_MTX, "m", 1, -1, -1, 9, 1},
         "Soft limits of field 'm' exceed what its values hold.\n"},
        {"MAT slots beyond a value's",
         {T_MAT, "p", 1, -1, -1, 129},
         "Soft limits of field 'p' exceed what its values hold.\n"},
    };
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture collects text across runs, so it has to be emptied before each case.
        messages.out.clear();
        // The refused field comes second: the first keeps its store, the
        // third gets none.
        declare(r, {{T_UINT, "n"}, c.field, {T_ASCF, "after"}});
        EXPECT_EQ(qxasm::post_parse_init(r), -1);
        EXPECT_EQ(messages.out, c.message);
        EXPECT_NE(field(0).store, nullptr);
        EXPECT_EQ(field(2).store, nullptr);
        // A refusal does not undo the stores made for earlier fields, as field 0 shows, so they
        // are released here before the next case declares a new table.
        ddf::release_all_stores(r);
    }
}

}  // namespace
