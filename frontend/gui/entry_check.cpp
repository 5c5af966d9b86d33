// Refusals name the character and its code, since the character alone may be
// invisible (a control character, a lone surrogate).
#include "entry_check.h"

#include "table_chars.h"

namespace {

QString Shown(char32_t c)
{
    if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF))
        return QString();
    return QStringLiteral("\"%1\" ").arg(QString::fromUcs4(&c, 1));
}

}  // namespace

std::optional<QString> EntryRefusal(const QString& text, bool inCell)
{
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
    if (const auto refused = quillory::FirstUnholdable(units))
        return QStringLiteral("Not entered: the table's 8-bit text cannot hold the character %1(U+%2)")
            .arg(Shown(*refused), QString::number(uint(*refused), 16).toUpper().rightJustified(4, u'0'));
    if (inCell)
        for (QChar c : text)
            if (quillory::IsCellBreak(c.unicode()))
                return QStringLiteral("Not entered: a cell cannot hold a tab or line break "
                                      "(paste into the table to fill several cells)");
    return std::nullopt;
}
