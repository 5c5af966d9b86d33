// The one rule for characters entering the table: Latin-1 without NUL, and
// the cell breaks.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "table_chars.h"

namespace {

struct Case {
    std::u16string text;
    std::optional<char32_t> refused;
};

class first_unholdable : public ::testing::TestWithParam<Case> {};

TEST_P(first_unholdable, NamesTheFirstCharacterOutsideTheTable)
{
    EXPECT_EQ(quillory::FirstUnholdable(GetParam().text), GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(Characters, first_unholdable,
                         ::testing::Values(Case{u"", std::nullopt}, Case{u"Firebolt", std::nullopt},
                                           // Latin-1's top half is the table's own bytes: no-break space, ÿ, », ¬, «.
                                           Case{u"\u00A0\u00FF\u00BB\u00AC\u00AB\u00E9", std::nullopt},
                                           Case{u"a\tb\r\nc", std::nullopt},  // breaks are text in the Text view
                                           Case{u"Fire\u20ACbolt", U'\u20AC'}, Case{u"\u0100", U'\u0100'},
                                           Case{u"x\u2028y", U'\u2028'},  // Qt's line separator inside a block
                                           Case{std::u16string(u"a\0b", 3), U'\0'},
                                           Case{u"ok\U0001F600", U'\U0001F600'},  // a pair names its character
                                           Case{u"\u20AC\u0101", U'\u20AC'},      // the first wins
                                           Case{std::u16string(1, char16_t(0xD800)), char32_t(0xD800)},
                                           Case{std::u16string{u'a', char16_t(0xDC00)}, char32_t(0xDC00)}));

TEST(table_chars, EveryByteButNulIsHeldAndOnlyTabCrLfBreakCells)
{
    for (char32_t c = 0; c < 0x110; ++c) {
        EXPECT_EQ(quillory::TableCanHold(c), c >= 1 && c <= 0xFF) << unsigned(c);
        EXPECT_EQ(quillory::IsCellBreak(c), c == 9 || c == 10 || c == 13) << unsigned(c);
    }
}

}  // namespace
