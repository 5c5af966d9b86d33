// Encoding checks: the table's first bytes, UTF-8 well-formedness, C1 bytes
// and spreadsheet quoting of single cells.
#include "table_encoding.h"

#include <algorithm>
#include <cstring>

namespace qxasm {

table_start sniff_table_start(std::string_view first)
{
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(first[i]); };
    if (first.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE)
        return table_start::utf16_le;
    if (first.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF)
        return table_start::utf16_be;
    if (first.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        return table_start::utf8_bom;
    // UTF-16 without a mark: mostly ASCII characters, each a byte and a NUL.
    // A NUL is refused in any cell, so a false alarm only changes the message.
    const std::size_t pairs = std::min(first.size(), sniffed_bytes) / 2;
    std::size_t le = 0, be = 0;
    for (std::size_t k = 0; k < pairs; ++k) {
        const bool lo_nul = at(2 * k) == 0, hi_nul = at(2 * k + 1) == 0;
        le += !lo_nul && hi_nul;
        be += lo_nul && !hi_nul;
    }
    if (pairs >= 2 && 4 * le >= 3 * pairs)
        return table_start::utf16_le;
    if (pairs >= 2 && 4 * be >= 3 * pairs)
        return table_start::utf16_be;
    return table_start::plain;
}

bool is_utf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0)
                lo = 0xA0;  // no overlong forms
            if (b == 0xED)
                hi = 0x9F;  // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0)
                lo = 0x90;
            if (b == 0xF4)
                hi = 0x8F;  // at most U+10FFFF
        } else {
            return false;
        }
        if (n - i < len || p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (std::size_t k = 2; k < len; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        i += len;
    }
    return true;
}

std::int32_t c1_bytes_in(std::string_view text)
{
    // A byte is 0x80 to 0x9F when its top three bits are 100. Eight at a
    // time: after masking and flipping those bits, such a byte is zero, and
    // this zero test carries nothing from byte to byte, so it counts exactly.
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr std::uint64_t top3 = 0xE0E0E0E0E0E0E0E0ull;
    constexpr std::uint64_t c1_top = 0x8080808080808080ull;
    std::int32_t n = 0;
    std::size_t k = 0;
    for (; text.size() - k >= 8; k += 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + k, sizeof w);
        const std::uint64_t x = (w & top3) ^ c1_top;
        // One bit a byte; the multiplication adds the eight into the top byte
        // (no popcount instruction in the baseline instruction set).
        const std::uint64_t marks = (~(((x & low7) + low7) | x) & c1_top) >> 7;
        n += static_cast<std::int32_t>((marks * 0x0101010101010101ull) >> 56);
    }
    for (; k < text.size(); ++k) {
        const unsigned char b = static_cast<unsigned char>(text[k]);
        n += b >= 0x80 && b <= 0x9F;
    }
    return n;
}

bool spreadsheet_quoted(std::string_view text)
{
    if (text.size() < 4 || text.front() != '"' || text.back() != '"')
        return false;
    std::string_view inner = text.substr(1, text.size() - 2);
    bool doubled = false;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] != '"')
            continue;
        if (i + 1 == inner.size() || inner[i + 1] != '"')
            return false;
        doubled = true;
        ++i;
    }
    return doubled;
}

std::string latin1_as_utf8(std::string_view text)
{
    std::string out;
    for (char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

std::string_view utf8_start(std::string_view text, std::size_t max_bytes)
{
    if (text.size() <= max_bytes)
        return text;
    std::size_t end = max_bytes;
    // Back off continuation bytes so no character is cut in two.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

}  // namespace qxasm
