// Encoders of the DAT element forms (see dat_encoding.h) and the one decoder
// the verifier shares with them, the compact integer.
#include "dat_encoding.h"

#include <bit>
#include <cstring>

namespace datgen {

void byte_out::u16(std::uint16_t v)
{
    u8(static_cast<std::uint8_t>(v));
    u8(static_cast<std::uint8_t>(v >> 8));
}

void byte_out::u32(std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        u8(static_cast<std::uint8_t>(v >> shift));
}

void byte_out::f32(float v)
{
    u32(std::bit_cast<std::uint32_t>(v));
}

void byte_out::compact(std::uint32_t v, bool flag)
{
    if (v > compact_max)
        v = compact_max;
    const std::uint8_t f = flag ? 0x80 : 0x00;
    if (v < 64) {
        u8(static_cast<std::uint8_t>(f | v));
    } else if (v < 8192) {
        // Bit 6 of the first byte announces a second. v / 64 is below 128 here, so bit 7 of that
        // second byte is clear and read_compact stops after it: 300 gives 6C 04, read back as 44 +
        // 4 * 64.
        u8(static_cast<std::uint8_t>(f | 64 | (v % 64)));
        u8(static_cast<std::uint8_t>(v / 64));
    } else {
        u8(static_cast<std::uint8_t>(f | 64 | (v % 64)));
        // Bit 7 of the second byte announces the third, which takes the bits from 13 up: 10000
        // gives 50 9C 01, that is 16 + 28 * 64 + 1 * 8192. The clamp above keeps v / 8192 within
        // 255.
        u8(static_cast<std::uint8_t>(128 | ((v / 64) % 128)));
        u8(static_cast<std::uint8_t>(v / 8192));
    }
}

void byte_out::ascf8(std::string_view text)
{
    if (text.empty()) {
        u8(0);
        return;
    }
    compact(static_cast<std::uint32_t>(text.size() + 1));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    u8(0);
}

void byte_out::ascf16(std::span<const std::uint16_t> units)
{
    // An empty text still writes its length and NUL unit, 81 00 00, where ascf8 writes a lone 0.
    compact(static_cast<std::uint32_t>(units.size() + 1), true);
    for (std::uint16_t unit : units)
        u16(unit);
    u16(0);
}

void byte_out::unicode(std::span<const std::uint16_t> units)
{
    u32(static_cast<std::uint32_t>(units.size() * 2));
    for (std::uint16_t unit : units)
        u16(unit);
}

std::int32_t read_compact(std::span<const std::uint8_t> bytes, std::size_t& pos, bool* flag, int* length)
{
    std::size_t p = pos;
    if (p >= bytes.size())
        return -1;
    const std::uint8_t first = bytes[p++];
    std::int32_t value = first & 0x3F;
    if (first & 0x40) {
        if (p >= bytes.size())
            return -1;
        const std::uint8_t second = bytes[p++];
        value |= (second & 0x7F) << 6;
        if (second & 0x80) {
            if (p >= bytes.size())
                return -1;
            // A full eight bits fit here: 255 << 13 plus 8191 is 2097151, so a value read is never
            // negative and -1 can only mean missing bytes.
            value |= bytes[p++] << 13;
        }
    }
    if (flag)
        *flag = (first & 0x80) != 0;
    if (length)
        *length = static_cast<int>(p - pos);
    pos = p;
    return value;
}

}  // namespace datgen
