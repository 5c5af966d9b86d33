// Find and Replace by regular expression: Qt's, applied to each cell's text
// on its own (so ^ and $ stand for the cell's start and end), its Latin-1
// bytes one character each. Replace puts captures in with \1 to \99.
#pragma once

#include <QRegularExpression>

#include "find_replace.h"

class RegexPattern : public quillory::CellPattern {
public:
    // `wholeCell`: the expression must match the whole cell.
    RegexPattern(const QString& pattern, bool caseSensitive, bool wholeCell);

    bool isValid() const { return expression_.isValid(); }
    QString errorString() const { return expression_.errorString(); }

    std::vector<std::pair<int, int>> Matches(std::string_view cell) const override;
    std::string Replace(std::string_view cell, const std::string& replacement, int* count) const override;

private:
    QRegularExpression expression_;
};
