// The Table view's filter: which rows it shows, as the user types it in the
// filter bar. Conditions are separated by ';' and must all hold:
//   sword              the text in any cell of the row
//   name ~ sword       the text in the column's cell
//   grade = 2          equals (!= or <> for not equal)
//   grade > 2          <, <=, >, >= compare by the column's kind
//   id 1000..1099      within a range, both ends included
// A column is named by its header text (any case) or as #N, counted from 1.
// A value may be quoted ("a; b") to hold spaces at its ends or a ';'. Text
// compares with a Latin-1 case fold; number columns compare as numbers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "row_order.h"

namespace quillory {

struct FilterCondition {
    enum class Test { ContainsAnywhere, Contains, Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Range };
    Test test = Test::ContainsAnywhere;
    int column = -1;  // -1 for ContainsAnywhere
    CellKind kind = CellKind::Text;
    std::string text;   // the value, or the range's low end
    std::string high;   // the range's high end
    double number = 0;  // the value (low end) read as the column's kind
    double high_number = 0;
    // Contains tests: the text case-folded, and how far a search may skip
    // past each folded byte.
    std::string folded;
    std::array<std::uint32_t, 256> skip{};
};

struct RowFilter {
    std::vector<FilterCondition> conditions;  // none: every row is shown

    // Whether the row (one block of the document, its cells by tabs) passes.
    bool Passes(std::string_view row) const;
};

// Reads the filter typed in the bar, against the table's column names and
// kinds (as many as the table has columns). Nothing wrong: the filter; else
// the message that says what is wrong ("No column 'grad'").
std::variant<RowFilter, std::string> ParseRowFilter(std::string_view text, const std::vector<std::string>& columns,
                                                    const std::vector<CellKind>& kinds);

}  // namespace quillory
