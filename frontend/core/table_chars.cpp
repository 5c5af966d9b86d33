// The 8-bit rule of the table's text, applied to UTF-16 input as the window
// receives it from the keyboard, the clipboard and drops.
#include "table_chars.h"

namespace quillory {

namespace {

bool IsHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

bool TableCanHold(char32_t c)
{
    return c >= 0x01 && c <= 0xFF;
}

std::optional<char32_t> FirstUnholdable(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // i + 1 < size keeps the look-ahead for the pair's second half inside the text.
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            c = 0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
        if (!TableCanHold(c))
            return c;
    }
    return std::nullopt;
}

bool IsCellBreak(char32_t c)
{
    return c == U'\t' || c == U'\n' || c == U'\r';
}

}  // namespace quillory
