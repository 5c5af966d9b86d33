// A cell's bytes become a QString one character per byte (Latin-1), so the
// offsets of a match are byte offsets in the cell.
#include "regex_pattern.h"

RegexPattern::RegexPattern(const QString& pattern, bool caseSensitive, bool wholeCell)
    : expression_(wholeCell ? QRegularExpression::anchoredPattern(pattern) : pattern,
                  caseSensitive ? QRegularExpression::NoPatternOption : QRegularExpression::CaseInsensitiveOption)
{
}

std::vector<std::pair<int, int>> RegexPattern::Matches(std::string_view cell) const
{
    std::vector<std::pair<int, int>> found;
    if (!expression_.isValid())
        return found;
    const QString text = QString::fromLatin1(cell.data(), qsizetype(cell.size()));
    for (auto match = expression_.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch next = match.next();
        found.emplace_back(int(next.capturedStart()), int(next.capturedLength()));
    }
    return found;
}

std::string RegexPattern::Replace(std::string_view cell, const std::string& replacement, int* count) const
{
    if (!expression_.isValid())
        return std::string(cell);
    QString text = QString::fromLatin1(cell.data(), qsizetype(cell.size()));
    int matches = 0;
    for (auto match = expression_.globalMatch(text); match.hasNext(); match.next())
        ++matches;
    if (matches == 0)
        return std::string(cell);
    *count += matches;
    text.replace(expression_, QString::fromLatin1(replacement.data(), qsizetype(replacement.size())));
    // The replacement holds only characters the table can hold (it is
    // checked as typing is), and so does every capture of the cell.
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}
