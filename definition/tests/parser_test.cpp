// Tests of the definition parser and its actions: which definitions are
// accepted or refused with which exact messages and results, what the table
// holds afterwards, the grammar's limits, and how many tokens (so pooler
// pieces) a parse reads before it stops.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ddf_test_util.h"

namespace {

using namespace ddf;
using ddf_test::parse_text;
using ddf_test::syntax_error;

// Parses short definitions and checks the result, the exact messages and what the field table
// holds afterwards. Rows of this struct feed one parameterized test for accepted, refused and
// malformed input. Separate tests then look into the table and push against the limits on fields,
// ENBBY lists, slots and SKIPIF entries. A last parameterized test measures how far the input was
// read by the pooler pieces used. A test may parse several times in the same run, and its checks
// on the table refer to the latest parse.
struct parse_case {
    // Also becomes the name of the test, so it must be unique within its suite and made of
    // letters, digits and underscores.
    const char* label;
    // A std::string and not a plain pointer, so that a definition can hold a NUL byte.
    std::string text;
    // 0 for an accepted definition, 1 for a refusal as well as for a syntax error.
    int result;
    std::string out;  // standard output
    std::string err;  // standard error
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of parse_case.
// Failure output then names the row by its label instead of dumping the struct.
void PrintTo(const parse_case& c, std::ostream* os)
{
    *os << c.label;
}

class parser_table : public ddf_test::pooler_fixture, public ::testing::WithParamInterface<parse_case> {};

TEST_P(parser_table, result_and_messages)
{
    const parse_case& c = GetParam();
    // With blocks of one byte each token longer than that crosses a block edge, and the outcome
    // must be the same as with the normal size.
    for (std::size_t block : {scanner_block_size, std::size_t{1}}) {
        ddf_test::parse_outcome got = parse_text(r, c.text, block);
        EXPECT_EQ(got.result, c.result) << c.text;
        EXPECT_EQ(got.out, c.out) << c.text;
        EXPECT_EQ(got.err, c.err) << c.text;
    }
}

// Shared by the three suites below, so a failing row can be picked by its label in a test filter.
std::string label_name(const ::testing::TestParamInfo<parse_case>& info)
{
    return info.param.label;
}

// Second line of the output when an ENBBY property of field b is refused; the reason is printed
// before it.
const std::string problematic_b = "Please check your ddf file. Problematic field: 'b'\n";

// These rows print nothing on standard output. In range_without_spaces, 1..5 scans as the float 1.
// and a stray dot; the field is a FLOAT, so the float check passes and the dot is what fails. In
// comment_glued_to_type the comment sticks to the word, which is then no longer a type. The row
// with a NUL gives its length, 13, since the string would otherwise end at that byte.
INSTANTIATE_TEST_SUITE_P(
    syntax_errors, parser_table,
    ::testing::Values(parse_case{"empty_input", "", 1, "", syntax_error},
                      parse_case{"no_fields", "{ }", 1, "", syntax_error},
                      parse_case{"no_braces", "UINT a;", 1, "", syntax_error},
                      parse_case{"settings_only", "HEADER = YES;", 1, "", syntax_error},
                      parse_case{"property_before_first_field", "{ SOFT = 1; UINT a; }", 1, "", syntax_error},
                      parse_case{"setting_inside_block", "{ UINT a; HEADER = NO; }", 1, "", syntax_error},
                      parse_case{"setting_without_semicolon", "HEADER = YES { UINT a; }", 1, "", syntax_error},
                      parse_case{"field_without_semicolon", "{ UINT a SOFT = 1; }", 1, "", syntax_error},
                      parse_case{"property_without_semicolon", "{ UINT a; SOFT = 1 }", 1, "", syntax_error},
                      parse_case{"two_semicolons_after_field", "{ UINT a;; }", 1, "", syntax_error},
                      parse_case{"two_semicolons_after_setting", "HEADER = NO;; { UINT a; }", 1, "", syntax_error},
                      parse_case{"fs_number", "FS = 5; { UINT a; }", 1, "", syntax_error},
                      parse_case{"fs_char_literal", "FS = ','; { UINT a; }", 1, "", syntax_error},
                      parse_case{"fs_empty_string", "FS = \"\"; { UINT a; }", 1, "", syntax_error},
                      parse_case{"setting_takes_no_string", "HEADER = \"x\"; { UINT a; }", 1, "", syntax_error},
                      parse_case{"ord_float", "{ UINT a; ORD = 1.5; }", 1, "", syntax_error},
                      parse_case{"count_float", "{ UINT a[1.5]; }", 1, "", syntax_error},
                      parse_case{"count_string", "{ UINT a[\"n\"]; }", 1, "", syntax_error},
                      parse_case{"count_without_bracket", "{ UINT a[4; }", 1, "", syntax_error},
                      parse_case{"enbby_float", "{ UINT a; UINT b; ENBBY = [(a, 1.0)]; }", 1, "", syntax_error},
                      parse_case{"enbby_empty_list", "{ UINT a; UINT b; ENBBY = [ ]; }", 1, "", syntax_error},
                      parse_case{"enbby_without_brackets", "{ UINT a; UINT b; ENBBY = (a, 1); }", 1, "", syntax_error},
                      parse_case{"skipif_empty_list", "{ UINT a; SKIPIF = [ ]; }", 1, "", syntax_error},
                      parse_case{"skipif_empty_entry", "{ UINT a; SKIPIF = [()]; }", 1, "", syntax_error},
                      parse_case{"mixed_range", "{ FLOAT f; SKIPIF = [(1.5 .. 2)]; }", 1, "", syntax_error},
                      parse_case{"float_index_range", "{ FLOAT f; SKIPIF = [(1.5 .. 2.5, 1.0)]; }", 1, "",
                                 syntax_error},
                      parse_case{"range_without_spaces", "{ FLOAT f; SKIPIF = [(1..5)]; }", 1, "", syntax_error},
                      parse_case{"comment_glued_to_type", "{ UINT/* */a; }", 1, "", syntax_error},
                      parse_case{"field_name_keyword", "{ UINT SOFT; }", 1, "", syntax_error},
                      parse_case{"lower_case_type", "{ uint a; }", 1, "", syntax_error},
                      parse_case{"char_literal", "{ UINT a; } 'x'", 1, "", syntax_error},
                      parse_case{"unterminated_comment", "{ UINT a; } /* end", 1, "", syntax_error},
                      parse_case{"unterminated_comment_inside", "{ UINT a; /* }", 1, "", syntax_error},
                      parse_case{"unsupported_character", "{ UINT a; # }", 1, "", syntax_error},
                      parse_case{"missing_closing_brace", "{ UINT a;", 1, "", syntax_error},
                      parse_case{"token_after_block", "{ UINT a; } x", 1, "", syntax_error},
                      parse_case{"second_block", "{ UINT a; } { UINT b; }", 1, "", syntax_error},
                      parse_case{"byte_order_mark", "\xEF\xBB\xBF{ UINT a; }", 1, "", syntax_error},
                      parse_case{"high_byte_inside_block", "{ UINT a; \x80 }", 1, "", syntax_error},
                      parse_case{"nul_inside_block", std::string("{ UINT a; \0 }", 13), 1, "", syntax_error}),
    label_name);

// A high byte or a NUL behind the closing brace ends the input, so what follows is not looked at,
// while the same bytes inside the block are syntax errors above. The length 16 covers the 11 bytes
// of the block, the NUL and the four letters after it. A float may end in its dot, as in 1. before
// the spaced range.
INSTANTIATE_TEST_SUITE_P(
    accepted, parser_table,
    ::testing::Values(parse_case{"one_field", "{ UINT a; }", 0, "", ""},
                      parse_case{"high_byte_after_block", "{ UINT a; } \x80 anything ; at all", 0, "", ""},
                      parse_case{"nul_after_block", std::string("{ UINT a; }\0junk", 16), 0, "", ""},
                      parse_case{"line_comment_at_end", "{ UINT a; } // end", 0, "", ""},
                      parse_case{"comments_everywhere", "/*x*/HEADER /**/=//c\nNO;{UINT /* */a;}", 0, "", ""},
                      // a comment right after a name is part of the name
                      parse_case{"comment_glued_to_name", "{ UINT a/**/; }", 0, "", ""},
                      parse_case{"spaced_range", "{ INT s; SKIPIF = [(5, 0 .. 3)]; }", 0, "", ""},
                      parse_case{"float_skip", "{ FLOAT f; SKIPIF = [(0.0), (1. .. 2.5), (0 .. 3, 1.5)]; }", 0, "", ""},
                      parse_case{"counts_off_and_yes", "{ UINT a[OFF]; UINT b[YES]; UINT c[0x10]; }", 0, "", ""},
                      parse_case{"every_type",
                                 "{ UINT a; INT b; UCHAR c; CHAR d; HEX e; CHEX f; FLOAT g; UNICODE h; ASCF i; "
                                 "MTX j; MAT k; CNTR l; }",
                                 0, "", ""},
                      parse_case{"every_setting",
                                 "HEADER = NO; MTXCNT_OUT = 0; MATCNT_OUT = OFF; RECCNT = 7; ORD_IGNORE = YES; "
                                 "FS = \";\"; { UINT a; }",
                                 0, "", ""}),
    label_name);

// Refusals print on standard output and leave standard error empty; index_range_then_semicolon is
// the exception, being a plain syntax error. Several rows are cut off or broken right after the
// refused part, which shows that the check runs as soon as its rule is complete. For a float bound
// on a UINT field the type is checked before the range, so the message speaks of the type. Entry
// numbers in the messages start at 0.
INSTANTIATE_TEST_SUITE_P(
    refused, parser_table,
    ::testing::Values(
        // "(5,0..3)" scans as 5 , 0. . 3: the float 0. completes a rule, whose
        // float check runs before the stray "." is looked at.
        parse_case{"float_check_before_syntax_error", "{ INT s; SKIPIF = [(5,0..3)]; }", 1,
                   "Field 's' has SKIPIF float property on non-float field.\n", ""},
        parse_case{"int_skip_on_float", "{ FLOAT f; SKIPIF = [(5)]; }", 1,
                   "Field 'f' has SKIPIF int property while being non-int field.\n", ""},
        parse_case{"int_skip_on_ascf", "{ ASCF s; SKIPIF = [(0 .. 2, 1)]; }", 1,
                   "Field 's' has SKIPIF int property while being non-int field.\n", ""},
        parse_case{"int_skip_on_cntr", "{ CNTR s; SKIPIF = [(1 .. 2)]; }", 1,
                   "Field 's' has SKIPIF int property while being non-int field.\n", ""},
        parse_case{"float_skip_on_uint", "{ UINT u; SKIPIF = [(1.5)]; }", 1,
                   "Field 'u' has SKIPIF float property on non-float field.\n", ""},
        // A bound beyond float's range would be exported as inf, which does
        // not read back.
        parse_case{"float_bound_beyond_float",
                   "{ FLOAT f; SKIPIF = [(0 .. 3, 99999999999999999999999999999999999999999.0)]; }", 1,
                   "Field 'f' has SKIPIF float bound 99999999999999999999999999999999999999999.0 beyond the float "
                   "range (-3.4028235e38 to 3.4028235e38).\n",
                   ""},
        parse_case{"negative_float_bound_beyond_float",
                   "{ FLOAT f; SKIPIF = [(-1.5 .. -400000000000000000000000000000000000000.5)]; }", 1,
                   "Field 'f' has SKIPIF float bound -400000000000000000000000000000000000000.5 beyond the float "
                   "range (-3.4028235e38 to 3.4028235e38).\n",
                   ""},
        parse_case{"float_bound_beyond_float_on_uint",
                   "{ UINT u; SKIPIF = [(1.5 .. 999999999999999999999999999999999999999999.0)]; }", 1,
                   "Field 'u' has SKIPIF float property on non-float field.\n", ""},
        // an index range without its "," reduces as an index range: no check, a syntax error
        parse_case{"index_range_then_semicolon", "{ FLOAT f; SKIPIF = [(5;", 1, "", syntax_error},
        parse_case{"int_check_before_bad_close", "{ FLOAT f; SKIPIF = [(1, 5 ;", 1,
                   "Field 'f' has SKIPIF int property while being non-int field.\n", ""},
        parse_case{"float_check_before_bad_close", "{ UINT f; SKIPIF = [(1.0 ;", 1,
                   "Field 'f' has SKIPIF float property on non-float field.\n", ""},
        parse_case{"slot_on_first_field", "{ UINT a; ENBBY = [(a, 1)]; }", 1,
                   "ENBBY list's entry #0 of field 'a' requires field 'a', but it doesn't exist in already parsed "
                   "data - aborting.\nPlease check your ddf file. Problematic field: 'a'\n",
                   ""},
        parse_case{"slot_unknown_name", "{ UINT a; UINT b; ENBBY = [(a, 1), (zz, 2)]; }", 1,
                   "ENBBY list's entry #1 of field 'b' requires field 'zz', but it doesn't exist in already parsed "
                   "data - aborting.\n" +
                       problematic_b,
                   ""},
        parse_case{"slot_names_own_field", "{ UINT a; UINT b; ENBBY = [(b, 1)]; }", 1,
                   "ENBBY list's entry #0 of field 'b' requires field 'b', but it doesn't exist in already parsed "
                   "data - aborting.\n" +
                       problematic_b,
                   ""},
        parse_case{"slot_names_float", "{ FLOAT f; UINT b; ENBBY = [(f, 1)]; }", 1,
                   "Enabling field 'f' for field 'b' is of an inappropriate type - aborting.\n" + problematic_b, ""},
        parse_case{"slot_names_cntr", "{ CNTR c; UINT b; ENBBY = [(c, 1)]; }", 1,
                   "Enabling field 'c' for field 'b' is of an inappropriate type - aborting.\n" + problematic_b, ""},
        // the slot's action runs after its ")" and before the next token is read
        parse_case{"slot_refused_before_syntax_error", "{ UINT b; ENBBY = [(q, 1) junk", 1,
                   "ENBBY list's entry #0 of field 'b' requires field 'q', but it doesn't exist in already parsed "
                   "data - aborting.\n" +
                       problematic_b,
                   ""}),
    label_name);

// Used by the tests that need more than a result and messages, mostly a look at the table after a
// parse.
class parser : public ddf_test::pooler_fixture {};

TEST_F(parser, example_definition_fills_the_table)
{
    // The fields get the indices 0 to 12 in the order of the text. The checks below use them:
    // grade is 2, set_count is 4, bonus is 6 and stats is 8.
    const char* text = "// one record of a weapon table\n"
                       "RECCNT = OFF;\nHEADER = YES;\nFS = \"\\t\";\n{\n"
                       "\tUINT id;\n\t\tORD = 0;\n\tASCF name;\n\tUINT grade;\n\tUCHAR flags[4];\n"
                       "\tUINT set_count;\n\tUINT set_ids[set_count];\n\t\tSOFT = 3;\n"
                       "\tUINT bonus;\n\t\tENBBY = [(grade, 2), (set_count, 0)];\n\t\tENBBY = [(grade, 3)];\n"
                       "\tFLOAT weight;\n\t\tSKIPIF = [(0.0)];\n"
                       "\tINT stats[8];\n\t\tSKIPIF = [(0 .. 3, -1), (5, 0 .. 10)];\n"
                       "\tMTX model;\n\t\tSOFTM = 2;\n\t\tSOFTT = 4;\n\tMAT mats;\n\t\tSOFTM = 16;\n"
                       "\tCNTR extra;\n\tUNICODE desc;  /* shown last */\n\t\tORD = 99;\n}\n";
    ddf_test::parse_outcome got = parse_text(r, text);
    // Stops here on a failure, since the checks below would read a table that was filled in part,
    // and shows the messages that tell why.
    ASSERT_EQ(got.result, 0) << got.out << got.err;
    EXPECT_EQ(got.out + got.err, "");
    const field_table_t& t = r.field_table;
    EXPECT_EQ(t.count, 13);
    // OFF is stored as -1 and YES as 1.
    EXPECT_EQ(t.settings.reccnt, -1);
    EXPECT_EQ(t.settings.header, 1);
    // The two characters of the escape have become one tab byte.
    EXPECT_STREQ(t.settings.fs, "\t");

    const field_def& id = t.fields[0];
    EXPECT_STREQ(id.name, "id");
    EXPECT_EQ(id.index, 0);
    EXPECT_EQ(id.type, T_UINT);
    EXPECT_EQ(id.fixed_count, 1);
    EXPECT_EQ(id.cntby, -1);
    EXPECT_EQ(id.ord, 0);
    // -1 means that no SOFT was given; the parser does not fill in the element count.
    EXPECT_EQ(id.soft, -1);

    EXPECT_EQ(t.fields[3].fixed_count, 4);
    const field_def& set_ids = t.fields[5];
    // A count given by a name leaves no fixed count, and cntby holds the index of the field of
    // that name, here 4 for set_count.
    EXPECT_EQ(set_ids.fixed_count, -1);
    EXPECT_EQ(set_ids.cntby, 4);
    EXPECT_EQ(set_ids.soft, 3);

    const field_def& bonus = t.fields[6];
    // Each ENBBY property opens a list of its own, while the slots inside one pair of brackets
    // share a list. Names are already turned into indices.
    ASSERT_EQ(bonus.enbby_count, 2);
    ASSERT_EQ(bonus.enbby[0].slot_count, 2);
    EXPECT_EQ(bonus.enbby[0].slots[0].field, 2);
    EXPECT_EQ(bonus.enbby[0].slots[0].value, 2);
    EXPECT_EQ(bonus.enbby[0].slots[1].field, 4);
    EXPECT_EQ(bonus.enbby[0].slots[1].value, 0);
    ASSERT_EQ(bonus.enbby[1].slot_count, 1);
    EXPECT_EQ(bonus.enbby[1].slots[0].value, 3);

    const field_def& weight = t.fields[7];
    ASSERT_EQ(weight.skipif_count, 1);
    // An entry without an index part gets the widest index range, so it covers every element
    // whatever the field's count.
    EXPECT_EQ(weight.skipif[0].lo_index, INT_MIN);
    EXPECT_EQ(weight.skipif[0].hi_index, INT_MAX);
    EXPECT_EQ(weight.skipif[0].lo_value.f, 0.0f);
    EXPECT_EQ(weight.skipif[0].hi_value.f, 0.0f);

    const field_def& stats = t.fields[8];
    ASSERT_EQ(stats.skipif_count, 2);
    EXPECT_EQ(stats.skipif[0].lo_index, 0);
    EXPECT_EQ(stats.skipif[0].hi_index, 3);
    // A single number is stored as a range with equal bounds, for values as here and for the index
    // 5 of the next entry.
    EXPECT_EQ(stats.skipif[0].lo_value.i, -1);
    EXPECT_EQ(stats.skipif[0].hi_value.i, -1);
    EXPECT_EQ(stats.skipif[1].lo_index, 5);
    EXPECT_EQ(stats.skipif[1].hi_index, 5);
    EXPECT_EQ(stats.skipif[1].lo_value.i, 0);
    EXPECT_EQ(stats.skipif[1].hi_value.i, 10);

    EXPECT_EQ(t.fields[9].type, T_MTX);
    EXPECT_EQ(t.fields[9].softm, 2);
    EXPECT_EQ(t.fields[9].softt, 4);
    EXPECT_EQ(t.fields[10].softm, 16);
    EXPECT_EQ(t.fields[11].type, T_CNTR);
    EXPECT_STREQ(t.fields[12].name, "desc");
    EXPECT_EQ(t.fields[12].ord, 99);
    // A field without ORD keeps this marker, which differs from the -1 of ORD = OFF.
    EXPECT_EQ(t.fields[11].ord, ord_unset);
}

TEST_F(parser, bounds_are_stored_lowest_first)
{
    // Both ranges of the first entry are written backwards. Index 3 .. -1 is stored as -1 to 3 and
    // value 9 .. 2 as 2 to 9, so code that tests a range can rely on the low bound coming first.
    ASSERT_EQ(parse_text(r, "{ INT a; SKIPIF = [(3 .. -1, 9 .. 2), (0xFFFFFFFF)]; FLOAT f; SKIPIF = [(2.5 .. -1.0)]; }")
                  .result,
              0);
    const skipif_entry& e = r.field_table.fields[0].skipif[0];
    EXPECT_EQ(e.lo_index, -1);
    EXPECT_EQ(e.hi_index, 3);
    EXPECT_EQ(e.lo_value.i, 2);
    EXPECT_EQ(e.hi_value.i, 9);
    // 0xFFFFFFFF is taken as 32 bits and reads as -1 in the signed cell.
    EXPECT_EQ(r.field_table.fields[0].skipif[1].lo_value.i, -1);
    const skipif_entry& f = r.field_table.fields[1].skipif[0];
    EXPECT_EQ(f.lo_value.f, -1.0f);
    EXPECT_EQ(f.hi_value.f, 2.5f);
    // 0.1 is kept as the nearest single-precision value
    ASSERT_EQ(parse_text(r, "{ FLOAT f; SKIPIF = [(0.1)]; }").result, 0);
    EXPECT_EQ(r.field_table.fields[0].skipif[0].lo_value.f, 0.1f);
}

TEST_F(parser, counts_and_counting_fields)
{
    // The indices run from n at 0 to m at 8, and the second n, at 3, is there to show which of two
    // equal names a count refers to.
    ASSERT_EQ(parse_text(r, "{ UINT n; UINT v[n]; UINT w[w]; UINT n; UINT x[n]; UINT o[OFF]; UINT y[YES]; "
                            "UINT z[1]; UINT m[-3]; }")
                  .result,
              0);
    const field_def* f = r.field_table.fields;
    EXPECT_EQ(f[1].cntby, 0);
    // Set to -1 so that a counted field cannot be mistaken for one with a fixed count.
    EXPECT_EQ(f[1].fixed_count, -1);
    EXPECT_EQ(f[2].cntby, 2);  // unresolved: the field's own index
    EXPECT_EQ(f[4].cntby, 0);  // two fields named n: the first one counts
    EXPECT_EQ(f[5].fixed_count, -1);
    // Together with the fixed count of -1 this tells OFF apart from a counted field, where cntby
    // would be an index.
    EXPECT_EQ(f[5].cntby, -1);
    EXPECT_EQ(f[6].fixed_count, 1);
    EXPECT_EQ(f[7].fixed_count, 1);
    // A negative number is stored as written; the parser does not refuse it.
    EXPECT_EQ(f[8].fixed_count, -3);
}

TEST_F(parser, settings_and_repeated_properties_keep_the_last_value)
{
    // Repeating one of these replaces the earlier value, unlike ENBBY, where each repetition adds
    // a list.
    ASSERT_EQ(parse_text(r, "HEADER = NO; HEADER = OFF; RECCNT = 0x20; FS = \"a\"; FS = \"b\\\"c\";\n"
                            "{ MTX m; SOFT = 2; SOFT = 5; SOFTM = 1; SOFTM = 3; SOFTT = 8; ORD = 4; ORD = -1; }")
                  .result,
              0);
    // The OFF of the second HEADER has replaced the NO of the first.
    EXPECT_EQ(r.field_table.settings.header, -1);
    EXPECT_EQ(r.field_table.settings.reccnt, 32);
    // The escaped quote does not end the string and is stored without its backslash.
    EXPECT_STREQ(r.field_table.settings.fs, "b\"c");
    const field_def& m = r.field_table.fields[0];
    EXPECT_EQ(m.soft, 5);
    EXPECT_EQ(m.softm, 3);
    EXPECT_EQ(m.softt, 8);
    // A later ORD = -1 takes back the 4 set before it.
    EXPECT_EQ(m.ord, -1);
}

TEST_F(parser, ord_ignore_reads_but_does_not_store_ord)
{
    // The setting stands before the block, so it is known when ORD = 3 is read. The property is
    // accepted as valid text and the field still ends up unset.
    ASSERT_EQ(parse_text(r, "ORD_IGNORE = YES; { UINT a; ORD = 3; UINT b; }").result, 0);
    EXPECT_EQ(r.field_table.fields[0].ord, ord_unset);
    // The last value of the setting counts, so NO after YES makes ORD work again.
    ASSERT_EQ(parse_text(r, "ORD_IGNORE = YES; ORD_IGNORE = NO; { UINT a; ORD = 3; }").result, 0);
    EXPECT_EQ(r.field_table.fields[0].ord, 3);
}

TEST_F(parser, long_names_and_separators_are_cut_to_127_bytes)
{
    // 300 bytes, far above the 127 that fit a 128-byte piece beside the terminator.
    std::string name(300, 'n');
    ASSERT_EQ(
        parse_text(r, "FS = \"" + std::string(200, ',') + "\"; { UINT " + name + "; UINT v[" + name + "]; }").result,
        0);
    EXPECT_EQ(std::string(r.field_table.settings.fs), std::string(127, ','));
    EXPECT_EQ(std::string(r.field_table.fields[0].name), std::string(127, 'n'));
    // The name is cut in the same way where it is declared and where it is used as a count, so the
    // lookup still finds field 0. Two long names that differ only after byte 127 would be taken
    // for one.
    EXPECT_EQ(r.field_table.fields[1].cntby, 0);  // the cut names are equal
}

// Builds "{ UINT f0; ... }" with n fields, the last one followed by tail.
std::string many_fields(int n, const std::string& tail = "}")
{
    std::string text = "{\n";
    for (int i = 0; i < n; ++i)
        text += "UINT f" + std::to_string(i) + ";\n";
    return text + tail;
}

TEST_F(parser, field_limit_is_1024)
{
    const std::string limit = "All possible fields used (max: 1024) - aborting.\n";
    // Exactly at the limit, and the closing brace ends the last field without opening another.
    ddf_test::parse_outcome full = parse_text(r, many_fields(1024));
    EXPECT_EQ(full.result, 0);
    EXPECT_EQ(r.field_table.count, 1024);

    ddf_test::parse_outcome over = parse_text(r, many_fields(1025));
    EXPECT_EQ(over.result, 1);
    EXPECT_EQ(over.out, limit);
    EXPECT_EQ(over.err, "");
    // The refused field is not counted, so the table stays at its full size and not one beyond it.
    EXPECT_EQ(r.field_table.count, 1024);

    // After a complete field, a token that cannot follow still ends that field
    // and opens the next one first (the parser's default reductions), so with
    // 1024 fields a missing brace or a stray token reports the limit.
    EXPECT_EQ(parse_text(r, many_fields(1024, "")).out, limit);
    EXPECT_EQ(parse_text(r, many_fields(1024, "; }")).out, limit);
    // With 1023 fields there is still room for the one opened by the stray semicolon, so no limit
    // is reported and the syntax error comes through.
    ddf_test::parse_outcome short_by_one = parse_text(r, many_fields(1023, "; }"));
    EXPECT_EQ(short_by_one.out, "");
    EXPECT_EQ(short_by_one.err, syntax_error);
}

// n ENBBY properties of one slot each on field b.
std::string enbby_lists(int n)
{
    // Field a stands first because a slot may name only a field that is already complete, and b is
    // the one that gets the lists.
    std::string text = "{ UINT a; UINT b;";
    for (int i = 0; i < n; ++i)
        text += " ENBBY = [(a, " + std::to_string(i) + ")];";
    return text + " }";
}

// One ENBBY list of n slots, as the list with index list_index.
std::string enbby_slots(int n, int list_index)
{
    std::string text = "{ UINT a; UINT b;";
    // Puts list_index short lists in front, so that the long list lands on the wanted index. With
    // 3 the long one is list 3, counted from 0.
    for (int i = 0; i < list_index; ++i)
        text += " ENBBY = [(a, 0)];";
    text += " ENBBY = [";
    for (int i = 0; i < n; ++i)
        text += std::string(i ? ", " : "") + "(a, " + std::to_string(i) + ")";
    return text + "]; }";
}

TEST_F(parser, enbby_limits_are_8_lists_of_8_slots)
{
    ddf_test::parse_outcome eight = parse_text(r, enbby_lists(8));
    EXPECT_EQ(eight.result, 0);
    EXPECT_EQ(r.field_table.fields[1].enbby_count, 8);
    // The lists carry the values 0 to 7, so a 7 in the last one shows that they were stored in
    // order and none was written over.
    EXPECT_EQ(r.field_table.fields[1].enbby[7].slots[0].value, 7);

    // The ninth property is the first without a free list, and the whole definition is refused.
    ddf_test::parse_outcome nine = parse_text(r, enbby_lists(9));
    EXPECT_EQ(nine.result, 1);
    EXPECT_EQ(nine.out, "All possible ENBBY lists used (max: 8) - aborting.\n" + problematic_b);

    ddf_test::parse_outcome eight_slots = parse_text(r, enbby_slots(8, 0));
    EXPECT_EQ(eight_slots.result, 0);
    EXPECT_EQ(r.field_table.fields[1].enbby[0].slot_count, 8);

    ddf_test::parse_outcome nine_slots = parse_text(r, enbby_slots(9, 0));
    EXPECT_EQ(nine_slots.result, 1);
    // The number in the message is the index of the list that is full, not of the slot. The next
    // check repeats this with three lists in front and expects 3.
    EXPECT_EQ(nine_slots.out,
              "ENBBY list #0 of field 'b' has depleted all possible slots - aborting.\n" + problematic_b);
    EXPECT_EQ(parse_text(r, enbby_slots(9, 3)).out,
              "ENBBY list #3 of field 'b' has depleted all possible slots - aborting.\n" + problematic_b);
}

// n SKIPIF entries, each written as entry_text, on a field of the given type.
std::string skip_entries(const char* type, int n, const std::string& entry_text, const std::string& last = "")
{
    std::string text = std::string("{ ") + type + " s[4]; SKIPIF = [";
    for (int i = 0; i < n; ++i)
        text += std::string(i ? ", " : "") + entry_text;
    // An entry given as last follows the n equal ones, so with n at 32 it is the first beyond the
    // limit.
    if (!last.empty())
        text += ", " + last;
    return text + "]; }";
}

TEST_F(parser, skipif_entries_beyond_32_are_counted_not_stored)
{
    // Fills the storage exactly, and the last entry, at index 31, must be there in full.
    ASSERT_EQ(parse_text(r, skip_entries("INT", 32, "(1 .. 2, 7)")).result, 0);
    EXPECT_EQ(r.field_table.fields[0].skipif_count, 32);
    EXPECT_EQ(r.field_table.fields[0].skipif[31].hi_index, 2);

    ASSERT_EQ(parse_text(r, skip_entries("INT", 32, "(1, 7)", "(3, 9)")).result, 0);
    // A count of 33 says that more entries were given than kept. Code that walks the entries must
    // therefore stop at 32 and not at this count.
    EXPECT_EQ(r.field_table.fields[0].skipif_count, 33);
    // Still 7 and not 9, so the surplus entry did not overwrite the last one stored.
    EXPECT_EQ(r.field_table.fields[0].skipif[31].lo_value.i, 7);
    // The 33rd entry is stored nowhere, so the next field's record stays clear.
    EXPECT_EQ(r.field_table.fields[1].index, 0);
    // An empty name here shows that nothing was written past the end of the first field's entries.
    EXPECT_STREQ(r.field_table.fields[1].name, "");

    ASSERT_EQ(parse_text(r, skip_entries("INT", 40, "(5)")).result, 0);
    // 40 entries give the same 33, so the count stops one above the limit and does not tell how
    // many were written.
    EXPECT_EQ(r.field_table.fields[0].skipif_count, 33);

    // the type check still applies to entries that are not stored
    ddf_test::parse_outcome checked = parse_text(r, skip_entries("INT", 35, "(5)", "(1.5)"));
    EXPECT_EQ(checked.result, 1);
    EXPECT_EQ(checked.out, "Field 's' has SKIPIF float property on non-float field.\n");
}

// 32768 pieces of 128 bytes fill the first pooler block exactly; one more
// opens the second. Counting the STRING and IDENTIFIER tokens that a parse
// has scanned shows where it stopped reading.
struct pooler_case {
    // Names the test, under the same rules as the label of parse_case.
    const char* label;
    int spare;  // pieces of block 0 left for the block after the FS settings
    std::string block;
    // Expected pooler_total after the parse. It grows by a whole block at a time: 4198400 is one
    // block of 4194304 bytes plus 4096, and 8392704 is two blocks plus the same 4096.
    std::int32_t total;
    std::string err;
};

// The base fixture gives each case a run of its own, so the total reflects the pieces of one parse
// and not those of the case before.
class parser_pooler : public ddf_test::pooler_fixture, public ::testing::WithParamInterface<pooler_case> {};

TEST_P(parser_pooler, report_counts_one_piece_per_token_read)
{
    const pooler_case& c = GetParam();
    // 4194304 bytes to a block and 128 to a piece give 32768.
    const int per_block = static_cast<int>(pooler_block_size / token_text_size);
    std::string text;
    // Each setting holds one STRING and so takes one piece; the keyword and the signs take none.
    // With spare at 1 this makes 32767 settings and leaves one piece for the block.
    for (int i = 0; i < per_block - c.spare; ++i)
        text += "FS=\"x\";";
    ddf_test::parse_outcome got = parse_text(r, text + c.block);
    EXPECT_EQ(got.err, c.err);
    // The total jumps only when a new block is opened, which is why the settings first bring block
    // 0 to its edge. A single token read too many or too few then changes the number.
    EXPECT_EQ(pooler_total(r.pooler), c.total);
}

// With one piece left, the name a takes it and the total stays at one block. A further name needs
// a second block, whether the parser accepts it or not, so the total shows if it was scanned. The
// refusal row expects nothing on standard error, since its message goes to standard output, which
// this test does not compare.
INSTANTIATE_TEST_SUITE_P(
    tokens, parser_pooler,
    ::testing::Values(pooler_case{"fills_block_0", 1, "{ UINT a; }", 4198400, ""},
                      pooler_case{"opens_block_1", 0, "{ UINT a; }", 8392704, ""},
                      // the name after the brace is read, then refused
                      pooler_case{"reads_the_refused_token", 1, "{ UINT a; } b", 8392704, syntax_error},
                      // the stray ";" ends the parse: b behind it is never scanned
                      pooler_case{"stops_at_a_syntax_error", 1, "{ UINT a; ; b }", 4198400, syntax_error},
                      // a, b and q take the last pieces; the slot is refused before zz is read
                      pooler_case{"stops_at_a_refusal", 3, "{ UINT a; UINT b; ENBBY = [(q, 1), zz] ; }", 4198400, ""}),
    [](const ::testing::TestParamInfo<pooler_case>& p) { return std::string(p.param.label); });

}  // namespace
