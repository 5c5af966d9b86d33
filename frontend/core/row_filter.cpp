// The filter's parser splits the bar's text into conditions, finds each
// one's column and operator, and reads its value once, as the column's kind;
// the test of a row then only cuts the cells its conditions name.
#include "row_filter.h"

#include <algorithm>

#include "table_cells.h"
#include "table_chars.h"

namespace quillory {

namespace {

using Test = FilterCondition::Test;

constexpr std::string_view kOperatorChars = "=!<>~";

std::string_view Trim(std::string_view s)
{
    const std::size_t begin = s.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    return s.substr(begin, s.find_last_not_of(" \t") + 1 - begin);
}

// A value without the quotes around it, if it has them.
std::string Unquote(std::string_view s)
{
    s = Trim(s);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        return std::string(s.substr(1, s.size() - 2));
    return std::string(s);
}

// The conditions of the text: split at ';' outside quotes.
std::vector<std::string_view> SplitConditions(std::string_view text)
{
    std::vector<std::string_view> parts;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] == '"')
            quoted = !quoted;
        if (i == text.size() || (text[i] == ';' && !quoted)) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool FoldedEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldLatin1(a[i]) != FoldLatin1(b[i]))
            return false;
    return true;
}

std::optional<int> ColumnNamed(std::string_view name, const std::vector<std::string>& columns)
{
    if (name.size() > 1 && name[0] == '#') {
        int number = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9' || number > 100000)
                return std::nullopt;
            number = number * 10 + (c - '0');
        }
        if (number >= 1 && number <= int(columns.size()))
            return number - 1;
        return std::nullopt;
    }
    for (std::size_t column = 0; column < columns.size(); ++column)
        if (FoldedEqual(columns[column], name))
            return int(column);
    return std::nullopt;
}

void PrepareSearch(FilterCondition& condition)
{
    // Horspool's skips over case-folded bytes: a filter by "contains" reads
    // most bytes of a table once, and skips many.
    condition.folded = condition.text;
    for (char& c : condition.folded)
        c = char(FoldLatin1(c));
    const std::size_t n = condition.folded.size();
    condition.skip.fill(std::uint32_t(n));
    for (std::size_t i = 0; i + 1 < n; ++i)
        condition.skip[static_cast<unsigned char>(condition.folded[i])] = std::uint32_t(n - 1 - i);
}

bool Contains(std::string_view text, const FilterCondition& condition)
{
    const std::string& needle = condition.folded;
    const std::size_t n = needle.size();
    if (n == 0)
        return true;
    if (needle.find('\t') != std::string::npos)
        return false;  // no cell holds a tab: a match would lie across two
    for (std::size_t at = 0; at + n <= text.size();) {
        const unsigned char last = FoldLatin1(text[at + n - 1]);
        if (last == static_cast<unsigned char>(needle[n - 1])) {
            std::size_t i = 0;
            while (i + 1 < n && FoldLatin1(text[at + i]) == static_cast<unsigned char>(needle[i]))
                ++i;
            if (i + 1 >= n)
                return true;
        }
        at += condition.skip[last];
    }
    return false;
}

// The ordering of `cell` against the value `text` / `number`: negative,
// 0 or positive; nothing when a number column's cell is no number.
std::optional<int> Order(const FilterCondition& condition, std::string_view cell, const std::string& text,
                         double number)
{
    if (condition.kind == CellKind::Text) {
        if (FoldedEqual(cell, text))
            return 0;
        return CompareText(cell, text);
    }
    const auto value = CellNumber(condition.kind, cell);
    if (!value)
        return std::nullopt;
    return *value < number ? -1 : (*value > number ? 1 : 0);
}

bool ConditionHolds(const FilterCondition& condition, std::string_view row)
{
    if (condition.test == Test::ContainsAnywhere)
        return Contains(row, condition);
    const std::string_view cell = CellOf(row, condition.column).value_or(std::string_view());
    if (condition.test == Test::Contains)
        return Contains(cell, condition);
    const auto order = Order(condition, cell, condition.text, condition.number);
    switch (condition.test) {
    case Test::Equal:
        return order == 0;
    case Test::NotEqual:
        return order != 0;
    case Test::Less:
        return order && *order < 0;
    case Test::LessOrEqual:
        return order && *order <= 0;
    case Test::Greater:
        return order && *order > 0;
    case Test::GreaterOrEqual:
        return order && *order >= 0;
    case Test::Range: {
        const auto high = Order(condition, cell, condition.high, condition.high_number);
        return order && high && *order >= 0 && *high <= 0;
    }
    default:
        return false;
    }
}

struct Operator {
    std::string_view spelling;
    Test test;
};
// Two-character spellings first, so that "<=" is not read as "<".
constexpr Operator kOperators[] = {
    {"==", Test::Equal},       {"!=", Test::NotEqual},       {"<>", Test::NotEqual},
    {"<=", Test::LessOrEqual}, {">=", Test::GreaterOrEqual}, {"=", Test::Equal},
    {"<", Test::Less},         {">", Test::Greater},         {"~", Test::Contains},
};

// The value read as the column's kind; false, with the message, when a number column gets no number.
bool ReadValue(const std::string& value, const FilterCondition& condition, const std::string& column_name,
               double& number, std::string& error)
{
    if (condition.kind == CellKind::Text || condition.test == Test::Contains)
        return true;
    const auto read = CellNumber(condition.kind, value);
    if (!read) {
        error = "'" + value + "' is not a number for " + column_name + ".";
        return false;
    }
    number = *read;
    return true;
}

}  // namespace

bool RowFilter::Passes(std::string_view row) const
{
    return std::all_of(conditions.begin(), conditions.end(),
                       [row](const FilterCondition& condition) { return ConditionHolds(condition, row); });
}

std::variant<RowFilter, std::string> ParseRowFilter(std::string_view text, const std::vector<std::string>& columns,
                                                    const std::vector<CellKind>& kinds)
{
    RowFilter filter;
    for (std::string_view part : SplitConditions(text)) {
        part = Trim(part);
        if (part.empty())
            continue;
        FilterCondition condition;
        std::size_t token_end = 0;
        while (token_end < part.size() && part[token_end] != ' ' && part[token_end] != '\t' &&
               kOperatorChars.find(part[token_end]) == std::string_view::npos && part[token_end] != '"')
            ++token_end;
        const std::string_view token = part.substr(0, token_end);
        const std::string_view rest = Trim(part.substr(token_end));
        const Operator* op = nullptr;
        for (const Operator& candidate : kOperators)
            if (rest.substr(0, candidate.spelling.size()) == candidate.spelling) {
                op = &candidate;
                break;
            }
        const auto column = ColumnNamed(token, columns);
        const std::size_t dots = rest.find("..");
        if (op) {
            if (token.empty())
                return "A column name is missing before '" + std::string(op->spelling) + "'.";
            if (!column)
                return "No column '" + std::string(token) + "'.";
            condition.test = op->test;
            condition.text = Unquote(rest.substr(op->spelling.size()));
        } else if (column && !rest.empty() && dots != std::string_view::npos) {
            condition.test = Test::Range;
            condition.text = Unquote(rest.substr(0, dots));
            condition.high = Unquote(rest.substr(dots + 2));
            if (condition.text.empty() || condition.high.empty())
                return "The range '" + std::string(rest) + "' needs both ends, as in 1000..1099.";
        } else {
            condition.text = Unquote(part);
            PrepareSearch(condition);
            filter.conditions.push_back(std::move(condition));
            continue;
        }
        condition.column = *column;
        condition.kind = std::size_t(*column) < kinds.size() ? kinds[std::size_t(*column)] : CellKind::Text;
        const std::string& name = columns[std::size_t(*column)];
        std::string error;
        if (!ReadValue(condition.text, condition, name, condition.number, error))
            return error;
        if (condition.test == Test::Range) {
            if (!ReadValue(condition.high, condition, name, condition.high_number, error))
                return error;
            const bool empty = condition.kind == CellKind::Text ? CompareText(condition.text, condition.high) > 0
                                                                : condition.number > condition.high_number;
            if (empty)
                return "The range '" + std::string(rest) + "' holds nothing: its low end is above its high end.";
        }
        if (condition.test == Test::Contains)
            PrepareSearch(condition);
        filter.conditions.push_back(std::move(condition));
    }
    return filter;
}

}  // namespace quillory
