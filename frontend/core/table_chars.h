// Which characters the table's text can hold. The editor keeps the table as
// 8-bit text, one byte per character, which the converters read byte for byte
// (Latin-1); a character outside that range has no byte and must be refused
// where it enters instead of being written as some other byte.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quillory {

// True for U+0001 to U+00FF. U+0000 is refused too: a NUL byte ends the text
// when it is read back, so everything after it would be lost.
bool TableCanHold(char32_t c);

// The first character of UTF-16 text that the table cannot hold (a surrogate
// pair as the one character it stands for, a lone surrogate as itself), or
// nothing when every character fits.
std::optional<char32_t> FirstUnholdable(std::u16string_view text);

// True for the three characters that divide the table into cells and rows:
// tab, line feed and carriage return. A cell never holds them.
bool IsCellBreak(char32_t c);

// Latin-1's capitals and their small letters: A-Z, and U+00C0 to U+00DE but
// the multiplication sign. Every other byte (ß, ÿ, µ among them) is itself.
inline constexpr std::array<unsigned char, 256> kLatin1Fold = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const bool capital = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
        table[std::size_t(c)] = static_cast<unsigned char>(capital ? c + 0x20 : c);
    }
    return table;
}();

// The byte with a capital folded to its small letter.
inline unsigned char FoldLatin1(char c)
{
    return kLatin1Fold[static_cast<unsigned char>(c)];
}

}  // namespace quillory
