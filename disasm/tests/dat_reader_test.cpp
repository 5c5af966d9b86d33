// Conversion-pass readers: compact integers in every form, UNICODE and ASCF
// strings with their truncation and NUL rules, MTX and MAT values, and the
// maxima they raise.
#include "dat_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "disasm_fixture.h"
#include "sizing_pass.h"

namespace {

using disasm::dat_cursor;
using disasm_test::dat_bytes;

// Feeds hand-encoded DAT bytes to the conversion readers and checks the decoded value, the bytes
// consumed, the messages and the raised statistics. The compact integer tests use a bare cursor,
// while the others go through a fixture that supplies junk-filled string buffers and keeps the
// encoded bytes alive behind the cursor. Most inputs end with a few extra bytes, so that a reader
// which stops early or runs on shows up in what is left. Limits are walked as tables of cases just
// below, at and above the kept size. The last test joins the single readers through a record plan
// and reads two records from one cursor.
struct compact_case {
    std::string bytes;
    std::int32_t value;
    // Bit 7 of the first byte, which is no part of the value: 0x85 is 5 with the flag set.
    bool flag;
    std::size_t used;
};

TEST(compact_integer, reads_every_form_and_takes_longer_forms_too)
{
    // The first byte gives 6 value bits, the second 7 and the third 8; bit 6 of the first and bit
    // 7 of the second say that another byte follows. So 45 82 01 is 5 + 2 * 64 + 1 * 8192 = 8325.
    // Rows with a zero byte pass an explicit length, because a string built from the bare literal
    // would end at that zero.
    const compact_case cases[] = {
        {"\x05", 5, false, 1},
        {"\x85", 5, true, 1},
        {"\x45\x02", 133, false, 2},
        {"\x45\x82\x01", 8325, false, 3},
        {"\x7F\xFF\xFF", 2097151, false, 3},
        {"\xFF\xFF\xFF", 2097151, true, 3},
        {std::string("\x45\x00", 2), 5, false, 2},  // longer form of 5
        {std::string("\x45\x80\x00", 3), 5, false, 3},
        {"\x45\x82\x81\x09", 5 + 2 * 64 + 0x81 * 8192, false, 3},  // bit 7 of the third byte is a value bit
    };
    for (const compact_case& c : cases) {
        dat_cursor in({reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()});
        // Starts as the opposite of the expected flag, so a reader that never writes it fails in
        // both directions.
        bool flag = !c.flag;
        EXPECT_EQ(in.read_compact(&flag), c.value) << testing::PrintToString(c.bytes);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(c.bytes.size() - in.left(), c.used);
    }
}

// The largest three-byte value is 2097151 and none is negative, so -1 cannot be mistaken for a
// decoded number.
TEST(compact_integer, ending_inside_it_fails_and_keeps_the_position)
{
    // Cut before the first byte, after a first byte that announces a second, and after a second
    // that announces a third.
    for (std::string bytes : {std::string(), std::string("\x45"), std::string("\x45\x82")}) {
        dat_cursor in({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        EXPECT_EQ(in.read_compact(), -1);
        EXPECT_EQ(in.left(), bytes.size());
    }
}

class reader_test : public disasm_test::table_fixture {
protected:
    // A string element with a buffer of the given size, filled with junk so
    // that a missing NUL would show. The buffer is a heap block of its own
    // (not pooled), so that AddressSanitizer sees a write past its end.
    ddf::string_element element(std::size_t size)
    {
        // The vector owns the blocks until the fixture is destroyed. When it grows, it moves the
        // pointers and not the blocks, so the text of elements handed out earlier stays valid.
        buffers.push_back(std::make_unique<char[]>(size));
        char* text = buffers.back().get();
        std::memset(text, 'J', size);
        // The count of -7 is one that no reader produces, so a count left unwritten shows in the
        // checks.
        return {-7, text};
    }
    // Keeps the encoded bytes in a member so that they outlive the call. Each call replaces them,
    // so a test must be done with one cursor before it asks for the next.
    dat_cursor cursor(const dat_bytes& d)
    {
        bytes = d.vec();
        return dat_cursor({bytes.data(), bytes.size()});
    }
    // Measures against the bytes of the latest cursor() call, so it is meaningful for that cursor
    // alone.
    std::size_t used(const dat_cursor& in) const { return bytes.size() - in.left(); }

    std::vector<std::uint8_t> bytes;
    std::vector<std::unique_ptr<char[]>> buffers;
};

TEST_F(reader_test, unicode_value_is_converted_and_ended_with_a_nul)
{
    ddf::string_element s = element(ddf::unicode_buffer_size);
    dat_cursor in = cursor(dat_bytes().unicode_units({'a', 0x09, 'b'}).u32(99));
    EXPECT_TRUE(disasm::read_unicode(r, in, s, stats));
    // The tab comes out as the single byte 0xBB. The literal is split because a following b would
    // be taken as a further hex digit of the escape.
    EXPECT_STREQ(s.text, "a\xBB"
                         "b");
    EXPECT_EQ(s.count, 3);
    // Four bytes of length and three units of two bytes; the 99 behind them must stay unread.
    EXPECT_EQ(used(in), 10u);
    EXPECT_EQ(stats.counters.max_unicode_len, 3);
    EXPECT_EQ(stats.counters.wide_strings, 1);
    EXPECT_EQ(stats.counters.tabs, 1);
    EXPECT_EQ(cap.out, "");
}

TEST_F(reader_test, unicode_odd_length_drops_the_last_byte)
{
    ddf::string_element s = element(ddf::unicode_buffer_size);
    // The five bytes are x, y and a lone z. Half of 5 rounds down to 2 characters, yet all 4 + 5 =
    // 9 bytes are consumed; leaving the z behind would shift every later value by one byte.
    dat_cursor in = cursor(dat_bytes().u32(5).units({'x', 'y'}).u8('z').u8(0xEE));
    EXPECT_TRUE(disasm::read_unicode(r, in, s, stats));
    EXPECT_STREQ(s.text, "xy");
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(used(in), 9u);
}

TEST_F(reader_test, unicode_nul_unit_ends_the_text_but_not_the_count)
{
    ddf::string_element s = element(ddf::unicode_buffer_size);
    dat_cursor in = cursor(dat_bytes().unicode_units({'a', 0, 'b'}));
    EXPECT_TRUE(disasm::read_unicode(r, in, s, stats));
    EXPECT_STREQ(s.text, "a");
    // The count follows the length word, not the visible text, so it can be larger than strlen:
    // here 3 against 1.
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(stats.counters.max_unicode_len, 3);
}

TEST_F(reader_test, unicode_empty_value_counts_no_wide_string)
{
    ddf::string_element s = element(ddf::unicode_buffer_size);
    dat_cursor in = cursor(dat_bytes().u32(0).u32(7));
    EXPECT_TRUE(disasm::read_unicode(r, in, s, stats));
    EXPECT_STREQ(s.text, "");
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(used(in), 4u);
    // The length word is consumed, but a value without units does not count as a wide string.
    EXPECT_EQ(stats.counters.wide_strings, 0);
}

TEST_F(reader_test, unicode_above_2046_bytes_is_truncated_to_1023_characters)
{
    ddf::string_element s = element(ddf::unicode_buffer_size);
    dat_bytes d;
    d.u32(3000);
    for (int i = 0; i < 1500; ++i)
        d.units({static_cast<std::uint16_t>('a' + i % 26)});
    d.u32(0xABCD);
    dat_cursor in = cursor(d);
    EXPECT_TRUE(disasm::read_unicode(r, in, s, stats));
    EXPECT_EQ(cap.out, "Found too large unicode string. Truncating.\n");
    // 3000 bytes announce 1500 units, of which 2046 / 2 = 1023 are kept. The maximum checked below
    // follows the kept characters, not the announced ones.
    EXPECT_EQ(s.count, 1023);
    EXPECT_EQ(std::strlen(s.text), 1023u);
    EXPECT_EQ(s.text[1022], static_cast<char>('a' + 1022 % 26));
    EXPECT_EQ(used(in), 3004u);  // the next value starts right after the whole string
    EXPECT_EQ(stats.counters.max_unicode_len, 1023);
}

struct unicode_edge_case {
    std::uint32_t length;  // bytes in the length word, all of them present
    // Whether the truncation message is expected, which is not the same as whether a whole
    // character was lost.
    bool truncated;
    std::int32_t units;  // characters kept
};

// Around the 2046 bytes kept: the 1024-byte buffer holds 1023 characters and
// the NUL, so keeping one unit more would write past it.
TEST_F(reader_test, unicode_lengths_around_the_kept_bytes)
{
    // The limit is compared in bytes, before halving. 2047 bytes hold the same 1023 whole units as
    // 2046 but are still reported as truncated, while 2045 bytes lose their odd byte silently and
    // give 1022.
    const unicode_edge_case cases[] = {
        {2045, false, 1022}, {2046, false, 1023}, {2047, true, 1023}, {2048, true, 1023}, {2050, true, 1023},
    };
    for (const unicode_edge_case& c : cases) {
        SCOPED_TRACE(c.length);
        disasm::reset_char_conversion(stats);
        // The messages are compared as a whole, so the text captured for the previous case has to
        // go first.
        cap.out.clear();
        ddf::string_element s = element(ddf::unicode_buffer_size);
        dat_bytes d;
        d.u32(c.length);
        // Written byte by byte, letter then zero, because an odd length must be able to end in the
        // middle of a unit.
        for (std::uint32_t i = 0; i < c.length; ++i)
            d.u8(i % 2 == 0 ? 'a' + (i / 2) % 26 : 0);
        // A sentinel: exactly this one byte may be left, which proves that the bytes cut from the
        // text were skipped too.
        d.u8(0x5A);
        dat_cursor in = cursor(d);
        EXPECT_TRUE(disasm::read_unicode(r, in, s, stats));
        EXPECT_EQ(cap.out, c.truncated ? "Found too large unicode string. Truncating.\n" : "");
        EXPECT_EQ(s.count, c.units);
        EXPECT_EQ(std::strlen(s.text), static_cast<std::size_t>(c.units));
        EXPECT_EQ(s.text[c.units - 1], static_cast<char>('a' + (c.units - 1) % 26));
        EXPECT_EQ(in.left(), 1u);
        EXPECT_EQ(stats.counters.max_unicode_len, c.units);
    }
}

TEST_F(reader_test, unicode_with_missing_data_leaves_the_element_empty)
{
    ddf::string_element s = element(ddf::unicode_buffer_size);
    // The length word promises 8 bytes and 2 follow. The reader must replace the junk with an
    // empty string instead of leaving it or keeping the partial text, and no maximum may rise.
    dat_cursor in = cursor(dat_bytes().u32(8).units({'a'}));
    EXPECT_FALSE(disasm::read_unicode(r, in, s, stats));
    EXPECT_STREQ(s.text, "");
    EXPECT_EQ(stats.counters.max_unicode_len, 0);
}

TEST_F(reader_test, ascf_8bit_value_goes_through_the_byte_map)
{
    ddf::string_element s = element(ddf::ascf_buffer_size);
    dat_cursor in = cursor(dat_bytes().compact(5).raw("a\tb\xA0").u8(0).u8(0x33));
    EXPECT_TRUE(disasm::read_ascf(r, in, s, stats));
    EXPECT_STREQ(s.text, "a\xBB"
                         "b\xA0");
    // An ASCF length includes the value's own NUL, so the count is 5, while the length statistic
    // leaves the NUL out and is 4.
    EXPECT_EQ(s.count, 5);
    EXPECT_EQ(used(in), 6u);
    EXPECT_EQ(stats.counters.max_ascf_len, 4);
    EXPECT_EQ(stats.counters.tabs, 1);
    EXPECT_EQ(stats.counters.wide_strings, 0);
}

TEST_F(reader_test, ascf_with_flag_reads_utf16_units)
{
    ddf::string_element s = element(ddf::ascf_buffer_size);
    // 0x84 is the flag bit plus a length of 4. The length counts units, not bytes, so the value
    // takes 1 + 4 * 2 = 9 bytes.
    dat_cursor in = cursor(dat_bytes().u8(0x84).units({'a', 'b', 'c', 0}));
    EXPECT_TRUE(disasm::read_ascf(r, in, s, stats));
    EXPECT_STREQ(s.text, "abc");
    EXPECT_EQ(s.count, 4);
    EXPECT_EQ(used(in), 9u);
    EXPECT_EQ(stats.counters.max_ascf_len, 3);
    EXPECT_EQ(stats.counters.wide_strings, 1);
}

TEST_F(reader_test, ascf_empty_value_leaves_the_statistic_untouched)
{
    ddf::string_element s = element(ddf::ascf_buffer_size);
    dat_cursor in = cursor(dat_bytes().u8(0).u8(9));
    EXPECT_TRUE(disasm::read_ascf(r, in, s, stats));
    EXPECT_STREQ(s.text, "");
    EXPECT_EQ(s.count, 0);
    // An empty value is the one length byte 0, with no NUL behind it.
    EXPECT_EQ(used(in), 1u);
    EXPECT_EQ(stats.counters.max_ascf_len, 0);
}

TEST_F(reader_test, ascf_above_65536_characters_is_truncated_and_skipped_whole)
{
    // The wide form occupies 140000 bytes and the narrow one 70000, so skipping the cut part must
    // scale with the unit size for the sentinel to be the one byte left.
    for (bool wide : {false, true}) {
        disasm::reset_char_conversion(stats);
        cap.out.clear();
        ddf::string_element s = element(ddf::ascf_buffer_size);
        dat_bytes d;
        d.compact(70000, wide);
        for (int i = 0; i < 70000; ++i) {
            if (wide)
                d.units({'q'});
            else
                d.u8('q');
        }
        d.u8(0x77);
        dat_cursor in = cursor(d);
        EXPECT_TRUE(disasm::read_ascf(r, in, s, stats));
        EXPECT_EQ(cap.out, "Found too large ASCF string. Truncating.\n");
        EXPECT_EQ(s.count, 65536);
        // The buffer keeps its NUL: 65535 characters fit.
        EXPECT_EQ(::strnlen(s.text, ddf::ascf_buffer_size), 65535u);
        EXPECT_EQ(in.left(), 1u) << "wide " << wide;
        EXPECT_EQ(stats.counters.max_ascf_len, 65535);
    }
}

struct full_buffer_case {
    const char* what;
    bool wide;
    std::size_t nul_at;  // 65536: no NUL
    const char* message;
    std::size_t text_length;
};

// 65536 characters fill the whole buffer, so the last one gives way to the
// NUL; losing shown text is announced like the truncation of longer values.
TEST_F(reader_test, ascf_of_exactly_65536_characters_stays_inside_its_buffer)
{
    // What matters is whether visible text is lost. With a NUL at 100 the last character is still
    // a z, but the text has already ended, so dropping it is not announced.
    const full_buffer_case cases[] = {
        {"nul last", false, 65535, "", 65535},
        {"no nul", false, 65536, "Found too large ASCF string. Truncating.\n", 65535},
        {"no nul, wide", true, 65536, "Found too large ASCF string. Truncating.\n", 65535},
        {"nul earlier", false, 100, "", 100},
        {"nul last, wide", true, 65535, "", 65535},
    };
    for (const full_buffer_case& c : cases) {
        cap.out.clear();
        ddf::string_element s = element(ddf::ascf_buffer_size);
        std::string chars(65536, 'z');
        if (c.nul_at < chars.size())
            chars[c.nul_at] = '\0';
        dat_bytes d;
        d.compact(65536, c.wide);
        for (char ch : chars) {
            if (c.wide)
                d.units({static_cast<std::uint16_t>(static_cast<unsigned char>(ch))});
            else
                d.u8(static_cast<unsigned char>(ch));
        }
        dat_cursor in = cursor(d);
        EXPECT_TRUE(disasm::read_ascf(r, in, s, stats)) << c.what;
        EXPECT_EQ(cap.out, c.message) << c.what;
        // The last byte of the buffer has to be the NUL whatever the value held there; strlen
        // below depends on a NUL inside the block.
        EXPECT_EQ(s.text[65535], '\0') << c.what;
        EXPECT_EQ(std::strlen(s.text), c.text_length) << c.what;
        EXPECT_EQ(in.left(), 0u) << c.what;
    }
}

struct ascf_edge_case {
    std::int32_t length;  // characters in the compact length, all present
    bool nul_last;        // the value's last character is its NUL
    bool wide;
    const char* message;
    std::int32_t count;  // characters kept
    std::size_t text_length;
};

// Around the 65536 characters kept, of which the 65536-byte buffer shows
// 65535: the truncation line, the count, the ended text and the bytes used.
TEST_F(reader_test, ascf_lengths_around_the_kept_characters)
{
    const char* line = "Found too large ASCF string. Truncating.\n";
    // A final NUL excuses length 65536, where it lands in the buffer's last byte. At 65537 it lies
    // beyond the kept characters, so the 65536th is text, gives way to the buffer's NUL and the
    // line is printed.
    const ascf_edge_case cases[] = {
        {65535, false, false, "", 65535, 65535},  {65535, true, false, "", 65535, 65534},
        {65535, false, true, "", 65535, 65535},   {65536, false, false, line, 65536, 65535},
        {65536, true, false, "", 65536, 65535},   {65537, false, false, line, 65536, 65535},
        {65537, true, false, line, 65536, 65535}, {65537, false, true, line, 65536, 65535},
        {65537, true, true, line, 65536, 65535},  {65538, true, false, line, 65536, 65535},
    };
    for (const ascf_edge_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << (c.nul_last ? " nul last" : " no nul")
                                        << (c.wide ? " wide" : ""));
        disasm::reset_char_conversion(stats);
        cap.out.clear();
        ddf::string_element s = element(ddf::ascf_buffer_size);
        dat_bytes d;
        d.compact(static_cast<std::uint32_t>(c.length), c.wide);
        for (std::int32_t i = 0; i < c.length; ++i) {
            // The filler runs from b to u and is never zero, so a NUL occurs only where the case
            // asks for one.
            unsigned ch = c.nul_last && i == c.length - 1 ? 0 : 'b' + i % 20;
            if (c.wide)
                d.units({static_cast<std::uint16_t>(ch)});
            else
                d.u8(ch);
        }
        d.u8(0x5A);
        dat_cursor in = cursor(d);
        EXPECT_TRUE(disasm::read_ascf(r, in, s, stats));
        EXPECT_EQ(cap.out, c.message);
        EXPECT_EQ(s.count, c.count);
        // The bounded length keeps the check itself inside the block if the NUL is missing.
        EXPECT_EQ(::strnlen(s.text, ddf::ascf_buffer_size), c.text_length);
        EXPECT_EQ(in.left(), 1u);
        // The statistic is the kept count less one for the NUL, even when the value has none:
        // 65535 characters without a NUL show 65535 but are recorded as 65534.
        EXPECT_EQ(stats.counters.max_ascf_len, c.count - 1);
    }
}

TEST_F(reader_test, ascf_with_missing_data_fails)
{
    ddf::string_element s = element(ddf::ascf_buffer_size);
    dat_cursor in = cursor(dat_bytes().compact(10).raw("abc"));
    EXPECT_FALSE(disasm::read_ascf(r, in, s, stats));
    EXPECT_STREQ(s.text, "");
    // This byte announces a second one that is not there, so the length itself cannot be read.
    dat_cursor cut = cursor(dat_bytes().u8(0x45));
    EXPECT_FALSE(disasm::read_ascf(r, cut, s, stats));
}

TEST_F(reader_test, mtx_value_reads_both_name_lists_and_raises_the_maxima)
{
    ddf::field_def& f = add(ddf::T_MTX, "model");
    // The element read into lives in the field's store, so the store has to be created before its
    // first slot is taken.
    ASSERT_EQ(ddf::create_store(r, f), 0);
    ddf::mtx_element& m = ddf::mtx_store(f)[0];
    dat_cursor in = cursor(dat_bytes().u32(2).unicode("m0").unicode("m1").u32(1).unicode("t0").u32(5));
    EXPECT_TRUE(disasm::read_mtx(r, in, m, stats));
    EXPECT_EQ(m.mesh_count, 2);
    EXPECT_EQ(m.tex_count, 1);
    EXPECT_STREQ(m.mesh[1].text, "m1");
    EXPECT_STREQ(m.tex[0].text, "t0");
    EXPECT_EQ(in.left(), 4u);
    EXPECT_EQ(stats.counters.max_mesh, 2);
    EXPECT_EQ(stats.counters.max_tex, 1);
    // Each mesh and texture name is read as a UNICODE value and counts as a wide string: 2 + 1.
    EXPECT_EQ(stats.counters.wide_strings, 3);
}

TEST_F(reader_test, mtx_names_that_cannot_be_read_are_left_empty)
{
    ddf::field_def& f = add(ddf::T_MTX, "model");
    ASSERT_EQ(ddf::create_store(r, f), 0);
    ddf::mtx_element& m = ddf::mtx_store(f)[0];
    // Fills three slots first, so that the cut value after it would show b and c again if the
    // reader left old names in place.
    dat_cursor first = cursor(dat_bytes().u32(3).unicode("a").unicode("b").unicode("c").u32(0));
    EXPECT_TRUE(disasm::read_mtx(r, first, m, stats));
    dat_cursor cut = cursor(dat_bytes().u32(3).unicode("x").u32(50));
    EXPECT_FALSE(disasm::read_mtx(r, cut, m, stats));
    // The announced count stands although one name was read, which is why the unread slots must be
    // emptied.
    EXPECT_EQ(m.mesh_count, 3);
    EXPECT_STREQ(m.mesh[0].text, "x");
    EXPECT_STREQ(m.mesh[1].text, "");
    EXPECT_STREQ(m.mesh[2].text, "");
}

TEST_F(reader_test, mat_value_reads_its_pairs)
{
    ddf::field_def& f = add(ddf::T_MAT, "mats");
    ASSERT_EQ(ddf::create_store(r, f), 0);
    ddf::mat_element& m = ddf::mat_store(f)[0];
    dat_cursor in = cursor(dat_bytes().u32(2).i32(7).i32(3).i32(-1).i32(40).u8(1));
    EXPECT_TRUE(disasm::read_mat(in, m, stats));
    EXPECT_EQ(m.count, 2);
    // Each pair is two signed 32-bit words, id first and then cnt.
    EXPECT_EQ(m.pairs[0].id, 7);
    EXPECT_EQ(m.pairs[0].cnt, 3);
    EXPECT_EQ(m.pairs[1].id, -1);
    EXPECT_EQ(m.pairs[1].cnt, 40);
    EXPECT_EQ(in.left(), 1u);
    EXPECT_EQ(stats.counters.max_mat, 2);
}

struct list_edge_case {
    std::uint32_t meshes;
    std::uint32_t textures;
};

// The sizing pass refuses more than 8 names, but the reader keeps to its
// slots by itself: names beyond them are never stored.
TEST_F(reader_test, mtx_name_lists_stay_inside_their_eight_slots)
{
    // The list of nine is the textures, the last part of the value, so that the unread name is
    // simply what remains at the end.
    const list_edge_case cases[] = {{8, 8}, {0, 9}, {8, 0}};
    for (const list_edge_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.meshes << " meshes, " << c.textures << " textures");
        // Stores are reached through their fields, so they are released before the table is
        // cleared. Clearing then lets the next case build its field at index 0 again.
        ddf::release_all_stores(r);
        ddf::clear_field_table(r.field_table);
        ddf::field_def& f = add(ddf::T_MTX, "model");
        ASSERT_EQ(ddf::create_store(r, f), 0);
        ddf::mtx_element& m = ddf::mtx_store(f)[0];
        dat_bytes d;
        d.u32(c.meshes);
        for (std::uint32_t k = 0; k < c.meshes; ++k)
            d.unicode("m" + std::to_string(k));
        d.u32(c.textures);
        for (std::uint32_t k = 0; k < c.textures; ++k)
            d.unicode("t" + std::to_string(k));
        dat_cursor in = cursor(d);
        EXPECT_TRUE(disasm::read_mtx(r, in, m, stats));
        EXPECT_EQ(m.mesh_count, static_cast<std::int32_t>(c.meshes));
        // The count keeps the announced 9 although 8 names are stored, so it is not by itself a
        // bound for walking the slots.
        EXPECT_EQ(m.tex_count, static_cast<std::int32_t>(c.textures));
        if (c.meshes > 0) {
            EXPECT_STREQ(m.mesh[7].text, "m7");
        }
        if (c.textures > 0) {
            EXPECT_STREQ(m.tex[7].text, "t7");
        }
        // A ninth name is left unread for the sizing pass to have refused.
        std::size_t ninth = c.textures > ddf::max_mtx_names ? 8 : 0;
        // The name t8 takes 4 bytes of length and two units of 2 bytes, 8 in all.
        EXPECT_EQ(in.left(), ninth);
    }
}

TEST_F(reader_test, mat_pairs_stay_inside_their_128_slots)
{
    for (std::uint32_t pairs : {128u, 129u}) {
        SCOPED_TRACE(pairs);
        ddf::release_all_stores(r);
        ddf::clear_field_table(r.field_table);
        ddf::field_def& f = add(ddf::T_MAT, "mats");
        ASSERT_EQ(ddf::create_store(r, f), 0);
        ddf::mat_element& m = ddf::mat_store(f)[0];
        dat_bytes d;
        d.u32(pairs);
        for (std::uint32_t k = 0; k < pairs; ++k)
            d.i32(static_cast<std::int32_t>(k)).i32(-static_cast<std::int32_t>(k));
        dat_cursor in = cursor(d);
        EXPECT_TRUE(disasm::read_mat(in, m, stats));
        // As with the names, count and maximum keep the announced 129 while the pairs stop at 128,
        // which leaves one pair of 8 bytes unread.
        EXPECT_EQ(m.count, static_cast<std::int32_t>(pairs));
        EXPECT_EQ(m.pairs[127].id, 127);
        EXPECT_EQ(m.pairs[127].cnt, -127);
        EXPECT_EQ(in.left(), 8 * (pairs - 128));
        EXPECT_EQ(stats.counters.max_mat, static_cast<std::int32_t>(pairs));
    }
}

TEST_F(reader_test, record_reads_enabled_fields_only_and_reports_their_counts)
{
    add(ddf::T_UCHAR, "kind");
    add(ddf::T_CNTR, "n");
    add(ddf::T_INT, "vals", 1, "n");
    ddf::field_def& bonus = add(ddf::T_UINT, "bonus");
    // The field bonus is present only in records whose kind is 2.
    enbby(bonus, {{"kind", 2}});
    disasm::record_plan plan;
    ASSERT_EQ(disasm::setup_value_stores(r, plan), 0);

    // One count for each field, deliberately checked from uninitialised memory: the reader has to
    // write even the entries of fields it skips.
    std::int32_t counts[4];
    // Two records back to back. The first is kind 1 and n 0, with neither vals nor bonus; the
    // second is kind 2, n 2, the values -5 and 6, and bonus 77. If the first read took a byte for
    // an absent field, the second would start in the wrong place.
    dat_cursor in = cursor(dat_bytes().u8(1).compact(0).u8(2).compact(2).i32(-5).i32(6).u32(77));
    disasm::read_record(r, in, plan, counts, stats);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 1);
    EXPECT_EQ(counts[2], 0);  // counted by 0: no bytes
    // -1 marks a disabled field, distinct from the 0 of an enabled field that has no elements.
    EXPECT_EQ(counts[3], -1);
    disasm::read_record(r, in, plan, counts, stats);
    EXPECT_EQ(counts[2], 2);
    EXPECT_EQ(counts[3], 1);
    // Signed values share the unsigned 32-bit store, so the bits are cast back before comparing.
    EXPECT_EQ(static_cast<std::int32_t>(ddf::u32_store(r.field_table.fields[2])[0]), -5);
    EXPECT_EQ(ddf::u32_store(r.field_table.fields[3])[0], 77u);
    EXPECT_EQ(in.left(), 0u);
}

}  // namespace
