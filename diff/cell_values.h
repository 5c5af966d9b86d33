// What a cell holds for the comparison: the kind of value its column has in
// a loaded definition (the column named as qxdisasm names it), and equality
// of two cells by that kind: integers and hexadecimal numbers by value, FLOAT
// by the bits the assembler would write, or within a tolerance.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ddf {
struct run;
}  // namespace ddf

namespace qxdiff {

enum class cell_kind { text, unsigned_int, signed_int, hex, floating };

// The kind of each named column under the loaded field table; a name that
// no field gives is text.
std::vector<cell_kind> column_kinds(ddf::run& r, const std::vector<std::string>& names);

struct value_rules {
    bool by_value = false;  // false: cells compare as text
    bool with_tolerance = false;
    double tolerance = 0.0;  // FLOAT cells this close are the same
};

// Whether a and b hold the same value of kind. Identical texts always do; an
// empty cell equals only an empty cell (the assembler would read it as 0,
// but it also stands for a field a record does not have); a text that is no
// number of its kind compares as text.
bool same_value(cell_kind kind, std::string_view a, std::string_view b, const value_rules& rules);

}  // namespace qxdiff
