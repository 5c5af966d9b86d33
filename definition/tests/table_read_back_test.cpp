// Which definitions have tables that qxasm cannot read back exactly: ORD that
// moves or hides a column, SKIPIF that empties cells holding other values.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ddf_test_util.h"
#include "table_read_back.h"

namespace {

// The fixture supplies the run r, whose field table each parsed definition fills.
class table_read_back : public ddf_test::pooler_fixture {};

struct read_back_case {
    const char* what;
    const char* ddf;
    const char* refusal;  // nullptr: the table reads back
};

TEST_F(table_read_back, refuses_moved_hidden_and_emptied_columns)
{
    // Columns with a set ORD come before those without, and equal values keep definition order. So
    // with only b set to 1, b jumps ahead of a and is the field named. A SKIPIF entry passes only
    // if 0 is the one value it hides: the range 0 .. 3 would turn 1, 2 and 3 into empty cells that
    // read back as 0.
    const read_back_case cases[] = {
        {"no ORD, no SKIPIF", "{ UINT a; INT b; }", nullptr},
        {"ORD in definition order", "{ UINT a; ORD = 1; INT b; ORD = 1; ASCF c; }", nullptr},
        {"ORD that moves a column", "{ UINT a; ORD = 2; INT b; ORD = 1; }",
         "Field 'b' is moved by ORD, so its table cannot be read back (set ORD_IGNORE = YES)."},
        {"an unset ORD before a set one", "{ UINT a; INT b; ORD = 1; }",
         "Field 'b' is moved by ORD, so its table cannot be read back (set ORD_IGNORE = YES)."},
        {"ORD = OFF", "{ UINT a; INT b; ORD = OFF; }",
         "Field 'b' is hidden by ORD = OFF, so its table cannot be read back (set ORD_IGNORE = YES)."},
        {"ORD_IGNORE before the fields", "ORD_IGNORE = YES; { UINT a; ORD = OFF; INT b; ORD = 1; }", nullptr},
        {"SKIPIF hiding zeros", "{ UINT a; SKIPIF = [(0)]; INT b[2]; SKIPIF = [(1, 0)]; }", nullptr},
        {"SKIPIF hiding float zeros", "{ FLOAT f; SKIPIF = [(0.0)]; }", nullptr},
        {"SKIPIF hiding -1", "{ INT a; SKIPIF = [(-1)]; }",
         "Field 'a' has a SKIPIF entry that hides values other than 0, so its table cannot be read back (an empty "
         "cell reads as 0)."},
        {"SKIPIF hiding a range from 0", "{ UCHAR a; SKIPIF = [(0 .. 3)]; }",
         "Field 'a' has a SKIPIF entry that hides values other than 0, so its table cannot be read back (an empty "
         "cell reads as 0)."},
        {"SKIPIF hiding a float range", "{ FLOAT f; SKIPIF = [(0.0), (1.5 .. 2.5)]; }",
         "Field 'f' has a SKIPIF entry that hides values other than 0, so its table cannot be read back (an empty "
         "cell reads as 0)."},
    };
    for (const read_back_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A definition that does not parse ends the whole test, since its field table would say
        // nothing about the refusal. The cases share one run, so the table must hold only the
        // latest definition here.
        ASSERT_EQ(ddf_test::parse_text(r, c.ddf).result, 0);
        std::optional<std::string> why = ddf::table_read_back_refusal(r.field_table);
        // A std::string must not be built from a null pointer, so the accepted cases compare with
        // nullopt instead.
        if (c.refusal)
            EXPECT_EQ(why, std::optional<std::string>(c.refusal));
        else
            EXPECT_EQ(why, std::nullopt);
    }
}

}  // namespace
