// Character conversion into the table's 8-bit text: the swap of tab, line
// feed and carriage return, the look-alike blocks, the counters, and the exact
// statistics and unknown-character report.
#include "char_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "char_maps.h"
#include "disasm_fixture.h"

namespace {

using disasm_test::dat_bytes;

// Wraps the wide conversion for the tests below. The helper does not reset stats, so counts add up
// over several calls in one test unless the test resets them itself.
class char_stats_test : public disasm_test::table_fixture {
protected:
    std::string wide(const std::vector<std::uint16_t>& code_units)
    {
        // The converter reads raw file bytes, so the units are first laid out as a DAT file would
        // hold them.
        std::string src = dat_bytes().units(code_units).b;
        // The question marks make an output byte that was never written visible, as no text
        // compared in these tests expects one.
        std::string out(code_units.size(), '?');
        shown = disasm::convert_wide(out.data(), reinterpret_cast<const std::uint8_t*>(src.data()), code_units.size(),
                                     stats);
        return out;
    }

    // What the last wide() gave as the shown length: up to its first NUL.
    std::size_t shown = 0;
};

// Characters before the first NUL unit or byte, which ends a text as shown.
template <typename Units>
std::size_t before_nul(const Units& text)
{
    // Without a NUL, find returns the end, so the result is the full length.
    return static_cast<std::size_t>(std::find(std::begin(text), std::end(text), 0) - std::begin(text));
}

// One unit, the byte it must become, and whether it has to be counted as unknown. The last tells a
// real '-' from the replacement: 0x2014 and 0x2070 both give '-', but only the second is unknown.
struct wide_case {
    std::uint16_t unit;
    unsigned byte;
    bool unknown;
};

TEST_F(char_stats_test, each_code_unit_maps_to_its_byte_and_unknown_ones_are_counted)
{
    const wide_case cases[] = {
        {0x0061, 0x61, false}, {0x00FF, 0xFF, false}, {0x0000, 0x00, false},  // same value
        {0x00A0, 32, false},                                                  // no-break space
        {0x0009, 187, false},  {0x000A, 172, false},  {0x000D, 171, false},   // control swap
        {0x00BB, 9, false},    {0x00AC, 10, false},   {0x00AB, 13, false},    // and back
        {0x2014, '-', false},  {0x2026, '.', false},  {0x201C, '"', false},   // punctuation block
        {0x206F, ' ', false},  {0x3000, ' ', false},  {0x303F, 'X', false},   // block ends
        {0x2070, '-', true},   {0x3040, '-', true},   {0x1FFF, '-', true},    // just outside
        {0x0100, '-', true},   {0x4E00, '-', true},   {0xFFFF, '-', true},
    };
    for (const wide_case& c : cases) {
        // Starting from zero in each round lets the checks below expect exact counts for a single
        // unit.
        disasm::reset_char_conversion(stats);
        std::string out = wide({c.unit});
        EXPECT_EQ(static_cast<unsigned char>(out[0]), c.byte) << std::hex << c.unit;
        EXPECT_EQ(stats.counters.unknown_total, c.unknown ? 1 : 0) << std::hex << c.unit;
        EXPECT_EQ(disasm::unknown_count(stats, c.unit), c.unknown ? 1u : 0u) << std::hex << c.unit;
        // Holds for the NUL unit too: a call with one unit counts as a wide string even though its
        // shown text is empty.
        EXPECT_EQ(stats.counters.wide_strings, 1);
    }
}

// The swapped partners, which would put a raw control character into the
// table, have a counter of their own.
TEST_F(char_stats_test, control_characters_and_their_swapped_partners_are_counted_apart)
{
    // The literal is split because a hex escape takes every hex digit that follows, and 'b' is
    // one.
    EXPECT_EQ(wide({0x61, 0x09, 0x62}), "a\xBB"
                                        "b");
    EXPECT_EQ(stats.counters.tabs, 1);
    EXPECT_EQ(stats.counters.stand_ins, 0);
    // There is no reset before this call, so the tab count stays at 1 from the first text. The
    // last three units are the partners, which turn into raw tab, line feed and carriage return
    // and so raise stand_ins to 3.
    wide({0x0D, 0x0A, 0x0A, 0xBB, 0xAC, 0xAB});
    EXPECT_EQ(stats.counters.tabs, 1);
    EXPECT_EQ(stats.counters.crs, 1);
    EXPECT_EQ(stats.counters.lfs, 2);
    EXPECT_EQ(stats.counters.stand_ins, 3);
    EXPECT_EQ(stats.counters.wide_strings, 2);

    std::string src = "\t\n\r\xA0\xBB";
    std::string out(src.size(), '?');
    disasm::convert_bytes(out.data(), reinterpret_cast<const std::uint8_t*>(src.data()), src.size(), stats);
    EXPECT_EQ(out, "\xBB\xAC\xAB\xA0\t");  // byte 160 stays 160 in 8-bit text
    // The totals carry on from the wide texts: one more of each control character makes tabs 2,
    // line feeds 3 and carriage returns 2, and byte 0xBB takes stand_ins from 3 to 4.
    EXPECT_EQ(stats.counters.tabs, 2);
    EXPECT_EQ(stats.counters.lfs, 3);
    EXPECT_EQ(stats.counters.crs, 2);
    EXPECT_EQ(stats.counters.stand_ins, 4);
    EXPECT_EQ(stats.counters.unknown_total, 0);
    EXPECT_EQ(stats.counters.wide_strings, 2);  // 8-bit text is no wide string
}

TEST_F(char_stats_test, an_empty_run_is_no_wide_string)
{
    // With length 0 neither pointer may be followed, so null is accepted for both.
    disasm::convert_wide(nullptr, nullptr, 0, stats);
    EXPECT_EQ(stats.counters.wide_strings, 0);
}

TEST_F(char_stats_test, statistics_without_unknown_characters_have_no_report)
{
    // The record values are set by hand because the conversion does not raise them, as the zeros
    // in the next test's report show.
    stats.counters.max_mesh = 2;
    stats.counters.max_tex = 4;
    stats.counters.max_mat = 16;
    stats.counters.max_ascf_len = 11;
    stats.counters.max_unicode_len = 7;
    wide({0x09, 0x0D, 0x0A, 0x0A});
    disasm::print_char_statistics(r, stats);
    EXPECT_EQ(cap.out, "Record M/T soft:  2 / 4\n"
                       "Record MAT soft:  16\n"
                       "Record ASCF len:  11\n"
                       "Record UNI len:   7\n\n"
                       "Tabs subst. :  1\n"
                       "CRs subst.  :  1\n"
                       "NLs subst.  :  2\n"
                       "UNK convs.  :  0\n"
                       "UNI convs.  :  1\n\n");
}

TEST_F(char_stats_test, unknown_characters_are_reported_in_ascending_order_with_their_counts)
{
    // The units are met in descending order, so the ascending report cannot be mere order of
    // appearance. The totals are 300 + 7 + 1 = 308 unknown units in 1 + 7 + 1 = 9 texts; the 0x61
    // units are known and add nothing.
    std::vector<std::uint16_t> many(300, 0xFFFF);
    wide(many);
    for (int i = 0; i < 7; ++i)
        wide({0x4E00, 0x61});
    wide({0x2070});
    disasm::print_char_statistics(r, stats);
    EXPECT_EQ(cap.out, "Record M/T soft:  0 / 0\n"
                       "Record MAT soft:  0\n"
                       "Record ASCF len:  0\n"
                       "Record UNI len:   0\n\n"
                       "Tabs subst. :  0\n"
                       "CRs subst.  :  0\n"
                       "NLs subst.  :  0\n"
                       "UNK convs.  :  308\n"
                       "UNI convs.  :  9\n\n"
                       "Following unknown unicode characters were found and replaced by '-' :\n\n"
                       "0x2070 (1)\n"
                       "0x4E00 (7)\n"
                       "0xFFFF (300)\n"
                       "\n");
}

// The reset clears only what a run counted; nothing of one run's units may
// reach the next run's report, whichever part of the table they were in.
TEST_F(char_stats_test, reset_clears_every_unknown_count_of_the_run_before)
{
    // The values sit at the edges of blocks of 64 units: 0x013F ends one and 0x0140 begins the
    // next, while 0x4E00 and 0x4E3F are the two ends of a single block. A reset that clears block
    // by block and misses an edge would leave a count behind.
    const std::vector<std::uint16_t> units = {0x0100, 0x013F, 0x0140, 0x4E00, 0x4E3F, 0xFFC0, 0xFFFF};
    wide(units);
    // The second pass brings each count to 2, so counting has to work on entries that are already
    // in use as well.
    wide(units);
    for (std::uint16_t u : units)
        EXPECT_EQ(disasm::unknown_count(stats, u), 2u) << std::hex << u;
    disasm::reset_char_conversion(stats);
    for (std::uint16_t u : units)
        EXPECT_EQ(disasm::unknown_count(stats, u), 0u) << std::hex << u;
    // A neighbour of 0x4E00 that was not used before: the report must visit its surroundings again
    // without bringing back the old entries.
    wide({0x4E01});
    cap.out.clear();
    disasm::print_char_statistics(r, stats);
    // The expected piece runs from the heading to the blank line after the entry, so a leftover
    // unit before or after 0x4E01 would break the match.
    EXPECT_NE(cap.out.find("replaced by '-' :\n\n0x4E01 (1)\n\n"), std::string::npos) << cap.out;
}

// Long texts take a fast path for runs of plain characters; mixing in every
// kind of special unit at random places must give what one table look-up per
// unit gives, with the same counts.
// Each unit that needs the map or a count, at every place of texts around
// the widths converted at once, is converted and counted as on its own.
TEST_F(char_stats_test, a_unit_that_needs_a_look_is_found_at_every_offset)
{
    // Besides units with a mapping of their own, the list holds plain neighbours such as 0x9F and
    // 0xA1 around 0xA0, and 0x100 and 0x8000, whose low byte alone would look like a NUL.
    const std::uint16_t specials[] = {0x00,   0x09,   0x0A,   0x0D,   0x0E, 0xA0, 0xAB, 0xAC, 0xBB, 0x100,
                                      0x2014, 0x4E00, 0x8000, 0xFFFF, 0x9F, 0xA1, 0xBF, 0xC0, 0xFF};
    // Lengths 1 to 40 with every position give 820 placements, each tried with all 19 units, so a
    // unit can fall into a full block, the remainder or the very last place.
    for (std::size_t length = 1; length <= 40; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (std::uint16_t special : specials) {
                std::vector<std::uint16_t> text(length, 'q');
                text[at] = special;
                std::string expect(length, 'q');
                // The expectation comes from the map itself, so this test checks how the text is
                // walked, not whether the map is right; the literal bytes in the first test cover
                // that.
                expect[at] = static_cast<char>(ddf::wide_map[special]);
                disasm::reset_char_conversion(stats);
                SCOPED_TRACE(testing::Message() << "length " << length << ", unit " << special << " at " << at);
                // An assertion, so that one fault ends the test instead of being repeated for
                // thousands of combinations.
                ASSERT_EQ(wide(text), expect);
                // A NUL ends only the shown length; the comparison above covers the whole text, so
                // the units after it must be converted too.
                EXPECT_EQ(shown, special == 0 ? at : length);
                EXPECT_EQ(stats.counters.tabs + stats.counters.lfs + stats.counters.crs,
                          special == 0x09 || special == 0x0A || special == 0x0D ? 1 : 0);
                EXPECT_EQ(stats.counters.unknown_total, ddf::is_known_unit(special) ? 0 : 1);
                EXPECT_EQ(stats.counters.stand_ins, special == 0xAB || special == 0xAC || special == 0xBB ? 1 : 0);

                // Larger units do not fit in a byte, so the 8-bit half applies only up to 0xFF.
                if (special > 0xFF)
                    continue;
                std::string bytes(length, 'q');
                bytes[at] = static_cast<char>(special);
                std::string mapped(length, '?');
                disasm::reset_char_conversion(stats);
                std::size_t shown_bytes = disasm::convert_bytes(
                    mapped.data(), reinterpret_cast<const std::uint8_t*>(bytes.data()), length, stats);
                // The 8-bit map differs from the wide one, for instance at 0xA0, which stays 160
                // here but becomes a space in wide text, so this place is set anew.
                expect[at] = static_cast<char>(ddf::byte_map[special]);
                ASSERT_EQ(mapped, expect);
                EXPECT_EQ(shown_bytes, special == 0 ? at : length);
                EXPECT_EQ(stats.counters.stand_ins, special == 0xAB || special == 0xAC || special == 0xBB ? 1 : 0);
            }
        }
    }
}

TEST_F(char_stats_test, long_mixed_texts_convert_and_count_like_one_unit_at_a_time)
{
    const std::uint16_t pool[] = {'a',    'Z',    ' ',    0x0E,   0x7F,   0xFF,   0x00,   0x09,   0x0A,
                                  0x0D,   0xA0,   0xAB,   0xAC,   0xBB,   0x100,  0x2014, 0x3000, 0x4E00,
                                  0xFFFF, 0x1FFF, 0x2070, 0x00C9, 0x0041, 0x0062, 0x0063, 0x0064, 0x0065};
    // The fixed seed gives the same sequence on every run, so a failing round number can be
    // reproduced.
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round) {
        // Lengths run from 0 to 119, so empty texts occur as well.
        std::size_t length = rng() % 120;
        // Even rounds draw from the pool only about once in 40 units, which leaves long plain
        // stretches; odd rounds draw every unit from it, so special units crowd together.
        bool mostly_plain = round % 2 == 0;
        std::vector<std::uint16_t> text;
        for (std::size_t i = 0; i < length; ++i)
            text.push_back(mostly_plain && rng() % 40 != 0 ? static_cast<std::uint16_t>('a' + rng() % 26)
                                                           : pool[rng() % std::size(pool)]);
        std::string expect;
        std::int64_t tabs = 0, lfs = 0, crs = 0, unknown = 0, stand_ins = 0;
        // The plain reference: one look-up per unit, with each comparison adding 0 or 1 to its
        // tally.
        for (std::uint16_t u : text) {
            expect += static_cast<char>(ddf::wide_map[u]);
            tabs += u == 9;
            lfs += u == 10;
            crs += u == 13;
            unknown += !ddf::is_known_unit(u);
            stand_ins += u == 0xAB || u == 0xAC || u == 0xBB;
        }
        disasm::reset_char_conversion(stats);
        EXPECT_EQ(wide(text), expect) << "round " << round;
        EXPECT_EQ(shown, before_nul(text));
        EXPECT_EQ(stats.counters.tabs, tabs);
        EXPECT_EQ(stats.counters.lfs, lfs);
        EXPECT_EQ(stats.counters.crs, crs);
        EXPECT_EQ(stats.counters.unknown_total, unknown);
        EXPECT_EQ(stats.counters.stand_ins, stand_ins);
        // Checks the count of each single unknown unit, since a right total could hide counts
        // booked under the wrong unit.
        for (std::uint16_t u : pool) {
            if (!ddf::is_known_unit(u)) {
                EXPECT_EQ(disasm::unknown_count(stats, u), std::count(text.begin(), text.end(), u)) << u;
            }
        }

        // The low bytes of the same units serve as 8-bit text. Units such as 0x100 and 0x4E00
        // become NUL, so shown lengths are often short here.
        std::string bytes;
        for (std::uint16_t u : text)
            bytes += static_cast<char>(u & 0xFF);
        std::string mapped(bytes.size(), '?');
        disasm::reset_char_conversion(stats);
        EXPECT_EQ(disasm::convert_bytes(mapped.data(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                        bytes.size(), stats),
                  before_nul(bytes));
        // The cast to unsigned char is needed for the index: where char is signed, bytes from 0x80
        // up would be negative.
        std::string expect_bytes;
        for (char c : bytes)
            expect_bytes += static_cast<char>(ddf::byte_map[static_cast<unsigned char>(c)]);
        EXPECT_EQ(mapped, expect_bytes) << "round " << round;
        EXPECT_EQ(stats.counters.tabs, std::count(bytes.begin(), bytes.end(), '\t'));
        EXPECT_EQ(stats.counters.lfs, std::count(bytes.begin(), bytes.end(), '\n'));
        EXPECT_EQ(stats.counters.crs, std::count(bytes.begin(), bytes.end(), '\r'));
        // The literals are of type char like c, so they match whether char is signed or not;
        // comparing with the integer 0xAB would fail where it is signed.
        EXPECT_EQ(stats.counters.stand_ins, std::count_if(bytes.begin(), bytes.end(), [](char c) {
                      return c == '\xAB' || c == '\xAC' || c == '\xBB';
                  }));
    }
}

TEST_F(char_stats_test, reset_clears_every_counter)
{
    // One text raises the tab, unknown and wide string counters together; the length record is set
    // by hand below, so that each value checked was non-zero before the reset.
    wide({0x09, 0x4E00});
    stats.counters.max_unicode_len = 5;
    disasm::reset_char_conversion(stats);
    EXPECT_EQ(stats.counters.tabs, 0);
    EXPECT_EQ(stats.counters.unknown_total, 0);
    EXPECT_EQ(stats.counters.wide_strings, 0);
    EXPECT_EQ(stats.counters.max_unicode_len, 0);
    EXPECT_EQ(disasm::unknown_count(stats, 0x4E00), 0u);
}

}  // namespace
