// Tests of the sanity check: every message, the order of the tests within a
// field, and that only the first failure of the first failing field is shown.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "ddf_test_util.h"
#include "run.h"
#include "sanity_check.h"

namespace {

using namespace ddf;

// One row of the tables below: a definition text and the exact output the check must give for it.
// Both instantiations feed rows of this type to the same test body, so covering a new rule takes a
// new row and no new code.
struct sanity_case {
    // Becomes the last part of the test name, so it may hold only letters, digits and underscores
    // and must be unique within its instantiation; gtest rejects anything else.
    const char* label;
    std::string text;  // a definition that parses
    // Compared as a whole, so a failing row needs the closing newline too. It also selects the
    // expected return code.
    std::string out;   // empty: the check passes
};

class sanity_table : public ddf_test::pooler_fixture, public ::testing::WithParamInterface<sanity_case> {};

// Parses the row's text into the run, copies the resulting table, runs the check with its messages
// captured, then compares return code, both outputs and the table. The parse must come first,
// because the check reads the table that the parse fills.
TEST_P(sanity_table, first_failure_only)
{
    const sanity_case& c = GetParam();
    ddf_test::parse_outcome parsed = ddf_test::parse_text(r, c.text);
    // Stops the row here if the text does not parse, since the later comparisons would then say
    // nothing about the check. The parser's own output is shown to help correct the row.
    ASSERT_EQ(parsed.result, 0) << parsed.out << parsed.err;
    // Over a megabyte: on the heap, not the stack.
    const auto before = std::make_unique<field_table_t>(r.field_table);
    // Capturing starts only after the parse, so the text compared below comes from the check
    // alone.
    ddf::message_capture cap;
    ddf::capture_messages(r.messages, &cap);
    int rc = sanity_check(r);
    // Detached before the comparisons because cap is a local object and the run must not keep its
    // address after this body ends.
    ddf::capture_messages(r.messages, nullptr);
    EXPECT_EQ(rc, c.out.empty() ? 0 : -1);
    // Equality rather than a search: a second message would fail the row. In earlier_field_first
    // both a and b are faulty, yet only the line for a may appear.
    EXPECT_EQ(cap.out, c.out);
    EXPECT_EQ(cap.err, "");
    // Compares the full size of the table, so a changed setting or field is noticed even when the
    // return code and message are right.
    EXPECT_EQ(std::memcmp(before.get(), &r.field_table, sizeof *before), 0) << "the check changed the table";
}

// Gives gtest the row's label in place of its default index, so a failure reads as
// first_failure_only/count_1025 and not as a number.
std::string label_name(const ::testing::TestParamInfo<sanity_case>& info)
{
    return info.param.label;
}

// Shared start of the MTX messages; rows append the two limits as SOFTM / SOFTT. The field name is
// part of the text, so rows using it must call their field m. A limit left unset prints as -1:
// setting only SOFTT = 0 gives (-1 / 0).
const std::string mtx_limit = "Internal soft mesh or tex limit for MTX field 'm' set too high or to zero ";

// Accepted side of each limit: 1024 for a count and for SOFT, 8 for the MTX limits, 128 for SOFTM
// of a MAT and 32 SKIPIF entries. The "ignored" rows hold values that would fail on another field
// type, such as SOFTM = 0 on a UINT.
INSTANTIATE_TEST_SUITE_P(
    passes, sanity_table,
    ::testing::Values(sanity_case{"plain", "{ UINT a; }", ""}, sanity_case{"count_1024", "{ UINT a[1024]; }", ""},
                      sanity_case{"counted", "{ UINT n; UINT v[n]; }", ""},
                      sanity_case{"counted_by_cntr", "{ CNTR n; ASCF v[n]; }", ""},
                      sanity_case{"counted_by_every_integer_type",
                                  "{ UINT a; INT b; UCHAR c; CHAR d; HEX e; CHEX f; "
                                  "UINT va[a]; UINT vb[b]; UINT vc[c]; UINT vd[d]; UINT ve[e]; UINT vf[f]; }",
                                  ""},
                      sanity_case{"soft_unset_and_1024", "{ UINT a; SOFT = OFF; UINT b; SOFT = 1024; }", ""},
                      sanity_case{"soft_negative_is_unset", "{ UINT a; SOFT = -5; }", ""},
                      sanity_case{"mtx_limits", "{ MTX m; SOFTM = 8; SOFTT = 1; MTX n; }", ""},
                      sanity_case{"mtx_softt_8", "{ MTX m; SOFTM = 1; SOFTT = 8; }", ""},
                      sanity_case{"mat_128_softt_ignored", "{ MAT m; SOFTM = 128; SOFTT = 0; }", ""},
                      sanity_case{"soft_limits_of_other_types_ignored", "{ UINT a; SOFTM = 0; SOFTT = 999; }", ""},
                      sanity_case{"reccnt_positive", "RECCNT = 5; { UINT a; }", ""},
                      sanity_case{"reccnt_off", "RECCNT = OFF; { UINT a; }", ""},
                      sanity_case{"skipif_32",
                                  "{ INT a; SKIPIF = [(1),(1),(1),(1),(1),(1),(1),(1),(1),(1),(1),"
                                  "(1),(1),(1),(1),(1),(1),(1),(1),(1),(1),(1),(1),(1),(1),(1),"
                                  "(1),(1),(1),(1),(1),(1)]; }",
                                  ""}),
    label_name);

// Rejected side of the same limits: 0, 1025, 9, 129 and 33 entries. NO behaves as 0 here, so a[NO]
// reports (0). A counting field must stand before the field it counts, which is why both v[v] and
// a later n are "not found". Rows about order, such as counter_before_soft, carry two faults and
// expect only the message of the test that runs first.
INSTANTIATE_TEST_SUITE_P(
    fails, sanity_table,
    ::testing::Values(
        sanity_case{"reccnt_zero", "RECCNT = 0; { UINT a; }", "RECCNT may not be 0.\n"},
        sanity_case{"reccnt_no", "RECCNT = NO; { UINT a; }", "RECCNT may not be 0.\n"},
        // the RECCNT test runs with the first field, before its own tests
        sanity_case{"reccnt_before_field", "RECCNT = 0; { UINT a[0]; }", "RECCNT may not be 0.\n"},
        sanity_case{"reccnt_below_off", "RECCNT = -2; { UINT a; }", "RECCNT may not be negative except OFF (-2).\n"},
        sanity_case{"count_1025", "{ UINT a[1025]; }", "Counter for field 'a' too high or to zero (1025).\n"},
        sanity_case{"count_zero", "{ UINT a[0]; }", "Counter for field 'a' too high or to zero (0).\n"},
        sanity_case{"count_no", "{ UINT a[NO]; }", "Counter for field 'a' too high or to zero (0).\n"},
        sanity_case{"count_huge_hex", "{ UINT a[0x7FFFFFFF]; }",
                    "Counter for field 'a' too high or to zero (2147483647).\n"},
        sanity_case{"count_off", "{ UINT a[OFF]; }", "Counter for field 'a' negative without a counting field (-1).\n"},
        sanity_case{"count_negative", "{ UINT a[-3]; }",
                    "Counter for field 'a' negative without a counting field (-3).\n"},
        sanity_case{"cntby_self", "{ UINT v[v]; }", "CNTBY field for field 'v' not found.\n"},
        sanity_case{"cntby_later_field", "{ UINT v[n]; UINT n; }", "CNTBY field for field 'v' not found.\n"},
        sanity_case{"cntby_float", "{ FLOAT n; UINT v[n]; }",
                    "CNTBY field 'n' for field 'v' is of an inappropriate type.\n"},
        sanity_case{"cntby_ascf", "{ ASCF n; UINT v[n]; }",
                    "CNTBY field 'n' for field 'v' is of an inappropriate type.\n"},
        sanity_case{"cntby_mtx", "{ MTX n; UINT v[n]; }",
                    "CNTBY field 'n' for field 'v' is of an inappropriate type.\n"},
        sanity_case{"cntby_unicode_first_field", "{ UNICODE n; UINT a; UINT v[n]; }",
                    "CNTBY field 'n' for field 'v' is of an inappropriate type.\n"},
        sanity_case{"soft_zero", "{ UINT a; SOFT = 0; }", "Soft limit for field 'a' set too high or to zero (0).\n"},
        sanity_case{"soft_1025", "{ UINT a; SOFT = 1025; }",
                    "Soft limit for field 'a' set too high or to zero (1025).\n"},
        sanity_case{"mtx_softt_zero", "{ MTX m; SOFTT = 0; }", mtx_limit + "(-1 / 0).\n"},
        sanity_case{"mtx_softm_nine", "{ MTX m; SOFTM = 9; }", mtx_limit + "(9 / -1).\n"},
        sanity_case{"mtx_softm_zero", "{ MTX m; SOFTM = NO; SOFTT = 2; }", mtx_limit + "(0 / 2).\n"},
        sanity_case{"mtx_softt_nine", "{ MTX m; SOFTM = 1; SOFTT = 9; }", mtx_limit + "(1 / 9).\n"},
        sanity_case{"mat_129", "{ MAT m; SOFTM = 129; }",
                    "Internal soft limit for MAT field 'm' set too high or to zero (129).\n"},
        sanity_case{"mat_zero", "{ MAT m; SOFTM = 0; }",
                    "Internal soft limit for MAT field 'm' set too high or to zero (0).\n"},
        sanity_case{"skipif_33",
                    "{ INT a; SKIPIF = [(1),(1),(1),(1),(1),(1),(1),(1),(1),(1),(1),"
                    "(1),(1),(1),(1),(1),(1),(1),(1),(1),(1),(1),(1),(1),(1),(1),"
                    "(1),(1),(1),(1),(1),(1),(1)]; }",
                    "SKIPIF tab field 'a' has used all available entries (max: 32).\n"},
        // order within a field: counter, then CNTBY, then SOFT, then MTX/MAT, then SKIPIF
        sanity_case{"counter_before_soft", "{ UINT a[0]; SOFT = 0; }",
                    "Counter for field 'a' too high or to zero (0).\n"},
        sanity_case{"cntby_before_soft", "{ UINT v[v]; SOFT = 0; }", "CNTBY field for field 'v' not found.\n"},
        sanity_case{"soft_before_mtx", "{ MTX m; SOFT = 0; SOFTM = 0; }",
                    "Soft limit for field 'm' set too high or to zero (0).\n"},
        sanity_case{"mat_before_skipif", "{ MAT m; SOFTM = 0; }",
                    "Internal soft limit for MAT field 'm' set too high or to zero (0).\n"},
        // fields in definition order: only the earlier faulty one is reported
        sanity_case{"earlier_field_first", "{ UINT a; SOFT = 0; UINT b[0]; }",
                    "Soft limit for field 'a' set too high or to zero (0).\n"},
        sanity_case{"later_field_after_good_one", "{ UINT a; UINT b; SOFT = 2000; UINT c[0]; }",
                    "Soft limit for field 'b' set too high or to zero (2000).\n"}),
    label_name);

// Needs no definition text, so it builds its own run instead of using the table fixture.
TEST(sanity_check_empty, table_without_fields_passes)
{
    auto owned_run = std::make_unique<ddf::run>();
    ddf::run& r = *owned_run;
    // Cleared before reccnt is set, so that clearing cannot overwrite the value under test.
    clear_field_table(r.field_table);
    r.field_table.settings.reccnt = 0;  // tested with each field, so not at all here
    // The same RECCNT of 0 fails in reccnt_zero, where one field exists.
    EXPECT_EQ(sanity_check(r), 0);
}

}  // namespace
