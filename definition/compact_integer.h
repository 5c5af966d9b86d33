// The DAT files' compact integer: 1 to 3 bytes holding a 21-bit magnitude and
// a flag bit. Byte 0: bit 7 the flag, bit 6 "a byte follows", bits 0-5 the
// low six bits; byte 1: bit 7 "a byte follows", bits 0-6 the next seven;
// byte 2: the top eight. qxdisasm decodes it, qxasm encodes it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ddf {

inline constexpr std::uint32_t max_compact = 2097151;  // largest magnitude (21 bits)
inline constexpr std::size_t max_compact_bytes = 3;    // bytes of the longest form

// Encodes v (at most max_compact) in its shortest form, flag bit clear.
// Returns the number of bytes written to dst (1 to 3).
inline std::size_t encode_compact(std::uint32_t v, unsigned char* dst)
{
    if (v < 64) {
        dst[0] = static_cast<unsigned char>(v);
        return 1;
    }
    if (v < 8192) {
        dst[0] = static_cast<unsigned char>(64 + v % 64);
        dst[1] = static_cast<unsigned char>(v / 64);
        return 2;
    }
    dst[0] = static_cast<unsigned char>(64 + v % 64);
    dst[1] = static_cast<unsigned char>(128 + (v / 64) % 128);
    dst[2] = static_cast<unsigned char>((v / 8192) & 0xFF);
    return 3;
}

// Decodes the compact integer at *pos, reading no byte at or past end (a
// longer form than needed is read as it stands). Returns the magnitude and
// moves *pos past it, setting *flag when given; returns -1 and leaves *pos
// alone when end comes inside it.
inline std::int32_t decode_compact(const std::uint8_t** pos, const std::uint8_t* end, bool* flag = nullptr)
{
    const std::uint8_t* p = *pos;
    if (p == end)
        return -1;
    unsigned b0 = *p++;
    std::int32_t v = static_cast<std::int32_t>(b0 & 0x3F);
    if (b0 & 0x40) {
        if (p == end)
            return -1;
        unsigned b1 = *p++;
        v |= static_cast<std::int32_t>(b1 & 0x7F) << 6;
        if (b1 & 0x80) {
            if (p == end)
                return -1;
            v |= static_cast<std::int32_t>(*p++) << 13;
        }
    }
    if (flag)
        *flag = (b0 & 0x80) != 0;
    *pos = p;
    return v;
}

}  // namespace ddf
