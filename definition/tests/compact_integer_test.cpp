// The compact integer: the shortest forms the writer uses, and every value
// reading back from its form with its length. The reader's handling of
// longer forms and of cut-off input is tested with the DAT cursor.
#include "compact_integer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

using namespace ddf;

// Values are encoded with encode_compact and compared with known bytes, then every value from 0 to
// max_compact is encoded and decoded again. The last test cuts a three-byte form short and checks
// that decode_compact fails without moving the caller's position. It also covers the flag carried
// in the first byte.
std::string bytes_of(std::initializer_list<unsigned char> b)
{
    return std::string(b.begin(), b.end());
}

TEST(compact_integer, shortest_forms)
{
    // The first byte holds the low 6 bits, with 0x40 meaning that more follows; the second holds 7
    // bits, with 0x80 for more; the third holds 8. So 8325 is 5 + 2 * 64 + 1 * 8192, written 0x45
    // 0x82 0x01.
    struct {
        std::uint32_t v;
        std::string encoded;
    } cases[] = {
        {0, bytes_of({0x00})},
        {5, bytes_of({0x05})},
        {63, bytes_of({0x3F})},
        {64, bytes_of({0x40, 0x01})},
        {133, bytes_of({0x45, 0x02})},
        {200, bytes_of({0x48, 0x03})},
        {8191, bytes_of({0x7F, 0x7F})},
        {8192, bytes_of({0x40, 0x80, 0x01})},
        {8325, bytes_of({0x45, 0x82, 0x01})},
        {65536, bytes_of({0x40, 0x80, 0x08})},
        {2097151, bytes_of({0x7F, 0xFF, 0xFF})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        unsigned char buf[max_compact_bytes] = {};
        std::size_t n = encode_compact(c.v, buf);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), c.encoded);
    }
}

TEST(compact_integer, every_value_reads_back_from_its_shortest_form)
{
    for (std::uint32_t v = 0; v <= max_compact; ++v) {
        unsigned char buf[max_compact_bytes] = {};
        std::size_t n = encode_compact(v, buf);
        ASSERT_EQ(n, v < 64 ? 1u : v < 8192 ? 2u : 3u) << v;
        const std::uint8_t* pos = buf;
        // Starting from true shows that the decoder clears the flag itself.
        bool flag = true;
        ASSERT_EQ(decode_compact(&pos, buf + n, &flag), static_cast<std::int32_t>(v));
        ASSERT_EQ(pos, buf + n) << v;
        ASSERT_FALSE(flag) << v;
    }
}

TEST(compact_integer, decoding_stops_at_the_end_and_keeps_the_position)
{
    const std::uint8_t form[] = {0xC5, 0x82, 0x01};  // flag set, three bytes
    // With 0, 1 or 2 of the 3 bytes available the result is -1 and pos stays at the start.
    for (std::size_t have = 0; have < 3; ++have) {
        const std::uint8_t* pos = form;
        EXPECT_EQ(decode_compact(&pos, form + have), -1) << have;
        EXPECT_EQ(pos, form) << have;
    }
    const std::uint8_t* pos = form;
    bool flag = false;
    EXPECT_EQ(decode_compact(&pos, form + 3, &flag), 5 + 2 * 64 + 8192);
    EXPECT_EQ(pos, form + 3);
    EXPECT_TRUE(flag);
}

}  // namespace
