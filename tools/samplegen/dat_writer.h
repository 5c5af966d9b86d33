// The sample generator's DAT encoder: values appended little-endian to a byte
// string in the forms the converters read (compact integers, ASCF and UNICODE
// texts). Only what the samples need; the converters have their own.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace samplegen {

struct dat_writer {
    std::string bytes;

    void u8(unsigned v) { bytes.push_back(static_cast<char>(v & 0xFF)); }
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(v >> (8 * i));
    }
    void f32(float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    // Shortest form, flag clear: below 64 one byte, below 8192 two, else three.
    void compact(std::uint32_t v)
    {
        if (v < 64) {
            u8(v);
        } else if (v < 8192) {
            u8((v & 0x3F) | 0x40);
            u8(v >> 6);
        } else {
            u8((v & 0x3F) | 0x40);
            u8(((v >> 6) & 0x7F) | 0x80);
            u8(v >> 13);
        }
    }
    // 8-bit text with its NUL counted in the length; the empty text is one 0.
    void ascf(std::string_view text)
    {
        if (text.empty()) {
            u8(0);
            return;
        }
        compact(static_cast<std::uint32_t>(text.size() + 1));
        bytes.append(text);
        u8(0);
    }
    // Latin-1 text as UTF-16LE units, no NUL.
    void unicode(std::string_view text)
    {
        u32(static_cast<std::uint32_t>(2 * text.size()));
        for (char c : text) {
            u8(static_cast<unsigned char>(c));
            u8(0);
        }
    }
    // The ASCF value that qxasm writes after the last record (13 bytes with
    // its length byte and NUL), so a round trip gives a sample back exactly.
    void trailer() { ascf("SafePackage"); }
};

}  // namespace samplegen
