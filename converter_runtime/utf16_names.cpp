// UTF-8 and UTF-16 conversions, surrogates kept.
#include "utf16_names.h"

#include <cstddef>
#include <cstdint>

namespace platform {

namespace {

// High surrogates run from 0xD800 to 0xDBFF and low ones from 0xDC00 to 0xDFFF. Each half of a
// pair carries ten bits of the code point's offset from 0x10000.
constexpr char32_t first_surrogate = 0xD800;
constexpr char32_t first_low_surrogate = 0xDC00;
constexpr char32_t last_surrogate = 0xDFFF;
constexpr char32_t first_supplementary = 0x10000;

// Does not reject surrogates: an unpaired one falls into the three-byte branch, the form
// decode_one accepts. The caller must keep c at or below U+10FFFF.
void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < first_supplementary) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool continuation(std::uint8_t b)
{
    return (b & 0xC0) == 0x80;
}

// The length of the valid sequence at p (1 to 4 bytes, n of them left) and
// its code point; 0 when p begins none. Surrogates are taken in their
// three-byte form, which is how utf16_to_utf8 writes an unpaired one.
std::size_t decode_one(const std::uint8_t* p, std::size_t n, char32_t& c)
{
    // Read before n is tested, so the caller must have at least one byte left.
    const std::uint8_t b = p[0];
    if (b < 0x80) {
        c = b;
        return 1;
    }
    // Lead bytes 0xC0 and 0xC1 could only spell values below 0x80, so they are refused. Testing n
    // first keeps p[1] inside the input.
    if (b >= 0xC2 && b <= 0xDF && n >= 2 && continuation(p[1])) {
        c = static_cast<char32_t>(b & 0x1F) << 6 | (p[1] & 0x3F);
        return 2;
    }
    if (b >= 0xE0 && b <= 0xEF && n >= 3 && continuation(p[1]) && continuation(p[2])) {
        // Without this, E0 80 AF would decode to 0x2F, a one-byte character.
        if (b == 0xE0 && p[1] < 0xA0)
            return 0;  // overlong
        c = static_cast<char32_t>(b & 0x0F) << 12 | static_cast<char32_t>(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4 && n >= 4 && continuation(p[1]) && continuation(p[2]) && continuation(p[3])) {
        // The upper bound also keeps the high surrogate that utf8_to_utf16 computes from passing
        // 0xDBFF.
        if ((b == 0xF0 && p[1] < 0x90) || (b == 0xF4 && p[1] >= 0x90))
            return 0;  // overlong, or beyond U+10FFFF
        c = static_cast<char32_t>(b & 0x07) << 18 | static_cast<char32_t>(p[1] & 0x3F) << 12 |
            static_cast<char32_t>(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
        return 4;
    }
    return 0;
}

}  // namespace

std::string utf16_to_utf8(std::u16string_view units)
{
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // For D83D DDE1, 0x3D << 10 plus 0x1E1 is 0xF5E1, giving U+1F5E1. A high surrogate at the
        // end or before anything but a low one stays as it is.
        if (c >= first_surrogate && c < first_low_surrogate && i + 1 < units.size() &&
            units[i + 1] >= first_low_surrogate && units[i + 1] <= last_surrogate) {
            c = first_supplementary + ((c - first_surrogate) << 10) + (units[i + 1] - first_low_surrogate);
            ++i;
        }
        append_utf8(out, c);
    }
    return out;
}

std::u16string utf8_to_utf16(std::string_view bytes)
{
    std::u16string out;
    // Enough for the whole result, since no sequence yields more units than it has bytes.
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t left = bytes.size();
    while (left > 0) {
        char32_t c = 0;
        std::size_t n = decode_one(p, left, c);
        // Only one byte is consumed on failure, so decoding resumes at the very next byte: E3 82
        // cut short gives 00E3, then 0082.
        if (n == 0) {
            c = *p;  // not UTF-8: the byte as the Latin-1 letter
            n = 1;
        }
        if (c >= first_supplementary) {
            c -= first_supplementary;
            out += static_cast<char16_t>(first_surrogate + (c >> 10));
            out += static_cast<char16_t>(first_low_surrogate + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        p += n;
        left -= n;
    }
    return out;
}

}  // namespace platform
