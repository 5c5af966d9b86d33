// Names between UTF-8 and UTF-16: every UTF-16 name (unpaired surrogates
// included, which Windows allows in file names) comes back unchanged, and
// message bytes that are not UTF-8 show as their Latin-1 letters.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "utf16_names.h"

namespace {

using platform::utf16_to_utf8;
using platform::utf8_to_utf16;

struct name_case {
    const char* what;
    std::u16string utf16;
    std::string utf8;
};

const name_case name_cases[] = {
    {"ASCII", u"C:\\Games\\weapons.dat", "C:\\Games\\weapons.dat"},
    {"Latin-1 letters", u"\u00e9p\u00e9e",
     "\xc3\xa9p\xc3\xa9"
     "e"},
    {"Cyrillic and Japanese", u"\u0418\u0433\u0440\u044b \u30b2\u30fc\u30e0",
     "\xd0\x98\xd0\xb3\xd1\x80\xd1\x8b \xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0"},
    {"the last letter before the surrogates", u"\ud7ff", "\xed\x9f\xbf"},
    {"the first letter after them", u"\ue000", "\xee\x80\x80"},
    {"a surrogate pair", u"\U0001F5E1", "\xf0\x9f\x97\xa1"},
    {"the last code point", u"\U0010FFFF", "\xf4\x8f\xbf\xbf"},
    {"an unpaired high surrogate", std::u16string(1, u'\xd800') + u"x", "\xed\xa0\x80x"},
    {"an unpaired low surrogate", std::u16string(1, u'\xdfff'), "\xed\xbf\xbf"},
    {"a low surrogate before a high one", std::u16string{u'\xdc00', u'\xd800'}, "\xed\xb0\x80\xed\xa0\x80"},
    {"empty", u"", ""},
};

TEST(utf16_names, names_convert_both_ways)
{
    for (const name_case& c : name_cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf16_to_utf8(c.utf16), c.utf8);
        EXPECT_EQ(utf8_to_utf16(c.utf8), c.utf16);
    }
}

TEST(utf16_names, random_utf16_comes_back_unchanged)
{
    std::mt19937 rng(20261225);
    // Units drawn mostly from the edges: surrogates, ASCII, the top of the plane.
    const char16_t picks[] = {u'a',      u'\x7f',   u'\x80',   u'\x7ff',  u'\x800',  u'\xd7ff', u'\xd800',
                              u'\xdbff', u'\xdc00', u'\xdfff', u'\xe000', u'\xfffd', u'\xffff', u'\x0'};
    for (int round = 0; round < 2000; ++round) {
        std::u16string s;
        int n = static_cast<int>(rng() % 12);
        for (int i = 0; i < n; ++i)
            s += rng() % 2 ? picks[rng() % (sizeof picks / sizeof picks[0])] : static_cast<char16_t>(rng());
        ASSERT_EQ(utf8_to_utf16(utf16_to_utf8(s)), s);
    }
}

// Message text is UTF-8 names around bytes the definition or the table
// hold, which may be Latin-1; nothing of it may be lost on a console.
TEST(utf16_names, bytes_that_are_not_utf8_show_as_latin1)
{
    struct byte_case {
        const char* what;
        std::string bytes;
        std::u16string shown;
    };
    const byte_case cases[] = {
        {"a Latin-1 letter",
         "\xe9p\xe9"
         "e",
         u"\u00e9p\u00e9e"},
        {"a lone continuation byte", "a\x80z", u"a\u0080z"},
        {"a sequence cut short", "\xe3\x82", u"\u00e3\u0082"},
        {"an overlong form", "\xc0\xaf", u"\u00c0\u00af"},
        {"an overlong three-byte form", "\xe0\x80\xaf", u"\u00e0\u0080\u00af"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\u00f4\u0090\u0080\u0080"},
        {"UTF-8 beside Latin-1", "\xd0\x98\xe9", u"\u0418\u00e9"},
    };
    for (const byte_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8_to_utf16(c.bytes), c.shown);
    }
}

TEST(utf16_names, arguments_become_utf8_strings)
{
    const char16_t* argv[] = {u"qxasm", u"-d", u"\u0418.ddf", nullptr};
    platform::utf8_arguments args(3, argv);
    ASSERT_EQ(args.argc(), 3);
    EXPECT_STREQ(args.argv()[0], "qxasm");
    EXPECT_STREQ(args.argv()[2], "\xd0\x98.ddf");
    EXPECT_EQ(args.argv()[3], nullptr);
}

}  // namespace
