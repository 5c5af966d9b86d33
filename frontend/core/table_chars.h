// Which characters the table's text can hold. The editor keeps the table as
// 8-bit text, one byte per character, which the converters read byte for byte
// (Latin-1); a character outside that range has no byte and must be refused
// where it enters instead of being written as some other byte.
#pragma once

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

}  // namespace quillory
