// The record writer: element encodings by type, disabled and empty fields,
// and the trailer. The compact integers' forms are the library's
// (definition/tests/compact_integer_test.cpp).
#include <cstring>

#include "record_writer.h"
#include "table_fixture.h"

namespace {

using namespace qxasm_test;
using namespace ddf;

// The fixture serves tests that fill the stores of r by hand, serialize them and compare exact
// bytes, so no decoder or input text takes part.
class record_writer_test : public table_fixture {
protected:
    // Writes the stores as they stand at the call, so a test can change a value and call again for
    // a second record. The sink is read only after commit. The check in here is an EXPECT because
    // a gtest ASSERT cannot be used in a function that returns a value.
    std::string record()
    {
        std::string sink;
        qxasm::dat_output out;
        out.open_memory(&sink);
        qxasm::write_record(r, out);
        EXPECT_EQ(out.commit(), 0);
        return sink;
    }
    // Keeps count equal to the text's length without its NUL. The copy is unchecked: text must fit
    // the element's buffer, and it ends at the first NUL.
    static void set_text(string_element& s, const char* text)
    {
        std::strcpy(s.text, text);
        s.count = static_cast<std::int32_t>(std::strlen(text));
    }
};

TEST_F(record_writer_test, numbers_by_type)
{
    setup({{T_INT, "i"}, {T_FLOAT, "f"}, {T_UCHAR, "u"}, {T_CHAR, "c"}, {T_HEX, "h"}, {T_UINT, "w"}, {T_CHEX, "x"}});
    u32_store(field(0))[0] = static_cast<std::uint32_t>(-3);
    float half = 1.5f;
    // Copies the float's bits instead of converting its value: 1.5f is 0x3FC00000, which comes out
    // low byte first as 00 00 C0 3F.
    std::memcpy(u32_store(field(1)), &half, 4);
    u8_store(field(2))[0] = 255;
    u8_store(field(3))[0] = 0xC8;  // -56
    u32_store(field(4))[0] = 0x12345678;
    u32_store(field(5))[0] = 7;
    u8_store(field(6))[0] = 0x1F;
    EXPECT_EQ(record(), bytes({0xFD, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x3F, 0xFF, 0xC8, 0x78, 0x56, 0x34, 0x12, 0x07,
                               0x00, 0x00, 0x00, 0x1F}));
}

TEST_F(record_writer_test, cntr_values_take_their_shortest_form)
{
    setup({{T_CNTR, "c", 4}});
    std::uint32_t* v = u32_store(field(0));
    v[0] = 5;
    // 64 is the first value past six bits and takes two bytes; 8192, the first past thirteen bits,
    // takes three. 2097151 fills all 21 bits: 7F FF FF.
    v[1] = 64;
    v[2] = 8192;
    v[3] = 2097151;
    EXPECT_EQ(record(), bytes({0x05, 0x40, 0x01, 0x40, 0x80, 0x01, 0x7F, 0xFF, 0xFF}));
}

TEST_F(record_writer_test, ascf_texts)
{
    setup({{T_ASCF, "one"}, {T_ASCF, "three", 3}});
    set_text(string_store(field(0))[0], "abc");
    set_text(string_store(field(1))[0], "");
    set_text(string_store(field(1))[1], "x");
    set_text(string_store(field(1))[2], "");
    // The length counts the NUL, so "abc" gives 4 and "x" gives 2. An empty text is a lone zero
    // length with no NUL after it.
    EXPECT_EQ(record(), bytes({0x04, 0x61, 0x62, 0x63, 0x00, 0x00, 0x02, 0x78, 0x00, 0x00}));
}

TEST_F(record_writer_test, long_ascf_text_gets_a_three_byte_length)
{
    setup({{T_ASCF, "a"}});
    string_element& s = string_store(field(0))[0];
    std::memset(s.text, 'q', 65535);
    s.text[65535] = '\0';
    s.count = 65535;
    std::string rec = record();
    ASSERT_EQ(rec.size(), 3u + 65535u + 1u);
    // The low six bits of 65536 are zero, leaving 40 as the continuation mark; the next seven are
    // zero too, giving 80; the remaining 65536 >> 13 is 8.
    EXPECT_EQ(rec.substr(0, 3), bytes({0x40, 0x80, 0x08}));  // 65536: the text and its NUL
    EXPECT_EQ(rec.back(), '\0');
}

TEST_F(record_writer_test, unicode_texts_widen_each_byte_without_terminator)
{
    setup({{T_UNICODE, "u", 3}});
    set_text(string_store(field(0))[0], "Ab");
    set_text(string_store(field(0))[1], "");
    set_text(string_store(field(0))[2], "\xE9");
    // The four-byte length counts widened bytes, so "Ab" gives 4. E9 must widen to E9 00; sign
    // extension would make it E9 FF.
    EXPECT_EQ(record(), bytes({0x04, 0x00, 0x00, 0x00, 0x41, 0x00, 0x62, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00,
                               0x00, 0xE9, 0x00}));
}

TEST_F(record_writer_test, long_unicode_texts_widen_every_byte)
{
    // Lengths around the four bytes widened at a time.
    setup({{T_UNICODE, "u"}});
    for (std::size_t n : {4u, 5u, 7u, 8u, 13u, 511u}) {
        SCOPED_TRACE(n);
        std::string text;
        std::string expected = std::string(1, static_cast<char>(2 * n)) +
                               std::string(1, static_cast<char>((2 * n) >> 8)) + std::string(2, '\0');
        for (std::size_t k = 0; k < n; ++k) {
            // Yields 0x80 to 0xFE: never NUL, which would cut the copy in set_text short, and
            // always high, so a sign-extending widening would fail.
            char b = static_cast<char>(0x80 + (k * 37) % 127);
            text.push_back(b);
            expected.push_back(b);
            expected.push_back('\0');
        }
        set_text(string_store(field(0))[0], text.c_str());
        EXPECT_EQ(record(), expected);
    }
}

// The decoder never stores such a text, but the writer's room requests stay
// within its buffer for any length: a text wider than the whole buffer is
// written in slices.
TEST_F(record_writer_test, unicode_text_wider_than_the_output_buffer_is_written_whole)
{
    setup({{T_UNICODE, "u"}});
    const std::size_t n = qxasm::out_buffer_size / 2 + 5;
    std::string text(n, 'w');
    text[n - 1] = 'z';
    string_element& s = string_store(field(0))[0];
    char* own = s.text;
    // The element borrows the long string's storage for one write. Its own pointer goes back
    // before the ASSERT below, which may leave the test early.
    s.text = text.data();
    s.count = static_cast<std::int32_t>(n);
    std::string written = record();
    s.text = own;
    ASSERT_EQ(written.size(), 4 + 2 * n);
    EXPECT_EQ(written.substr(0, 4), bytes({static_cast<unsigned char>(2 * n), static_cast<unsigned char>((2 * n) >> 8),
                                           static_cast<unsigned char>((2 * n) >> 16), 0x00}));
    EXPECT_EQ(written.substr(4 + 2 * (n - 1)), std::string("z\0", 2));
    // The search starts past the length, whose top byte is zero. The first NUL must be the high
    // half of the first 'w', at offset 5.
    EXPECT_EQ(written.find('\0', 4), 5u);
}

TEST_F(record_writer_test, mtx_and_mat_write_only_their_counts_worth)
{
    setup({{T_MTX, "m", 1, -1, -1, 2, 2}, {T_MAT, "p", 1, -1, -1, 3}});
    mtx_element& m = mtx_store(field(0))[0];
    m.mesh_count = 1;
    set_text(m.mesh[0], "a");
    set_text(m.mesh[1], "stale");  // beyond the count: not written
    m.tex_count = 0;
    set_text(m.tex[0], "stale");
    mat_element& p = mat_store(field(1))[0];
    p.count = 2;
    p.pairs[0] = {7, 1};
    p.pairs[1] = {-3, 4};
    p.pairs[2] = {99, 99};
    // Mesh names take the UNICODE form: byte length 2, then 61 00. The texture count is written
    // even when it is 0.
    EXPECT_EQ(record(), bytes({0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x61, 0x00, 0x00, 0x00,
                               0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x01, 0x00,
                               0x00, 0x00, 0xFD, 0xFF, 0xFF, 0xFF, 0x04, 0x00, 0x00, 0x00}));
}

TEST_F(record_writer_test, disabled_and_zero_count_fields_add_no_bytes)
{
    setup({{T_UCHAR, "kind"}, {T_UINT, "n"}, {T_UINT, "only_if_2"}, {T_INT, "list", -1, 1, 4}, {T_UCHAR, "end"}});
    add_enbby(r, 2, {{0, 2}});
    u8_store(field(0))[0] = 1;
    u32_store(field(1))[0] = 0;
    // The value is set although the field is disabled, so AA bytes would show up if the writer
    // ignored the condition.
    u32_store(field(2))[0] = 0xAAAAAAAA;
    u8_store(field(4))[0] = 0xEE;
    // Only the list vanishes at count 0; its counter n still writes four zero bytes.
    EXPECT_EQ(record(), bytes({0x01, 0x00, 0x00, 0x00, 0x00, 0xEE}));

    // Enabled, with two of the list's elements.
    u8_store(field(0))[0] = 2;
    u32_store(field(1))[0] = 2;
    u32_store(field(3))[0] = 5;
    u32_store(field(3))[1] = 6;
    u32_store(field(3))[2] = 7;
    EXPECT_EQ(record(), bytes({0x02, 0x02, 0x00, 0x00, 0x00, 0xAA, 0xAA, 0xAA, 0xAA, 0x05, 0x00, 0x00, 0x00, 0x06, 0x00,
                               0x00, 0x00, 0xEE}));
}

TEST_F(record_writer_test, trailer_bytes)
{
    std::string sink;
    qxasm::dat_output out;
    out.open_memory(&sink);
    qxasm::write_trailer(out);
    ASSERT_EQ(out.commit(), 0);
    // The leading 0x0C is 12: eleven text bytes and the NUL, as in an ASCF text.
    EXPECT_EQ(sink, bytes({0x0C, 0x53, 0x61, 0x66, 0x65, 0x50, 0x61, 0x63, 0x6B, 0x61, 0x67, 0x65, 0x00}));
}

}  // namespace
