// Column kinds from the column names: "name", "name[i]", and the MTX and MAT
// columns "v_cntm", "v_m[k]", "v_cntt", "v_t[k]", "v_cnt", "v_m[k]_id",
// "v_m[k]_cnt" where v is a field's value name ("name" or "name[i]").
#include "cell_values.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "cell_numbers.h"
#include "field_table.h"
#include "run.h"

namespace qxdiff {

namespace {

using ddf::field_type;

// "x[digits]" gives "x"; anything else gives "".
std::string_view strip_index(std::string_view name)
{
    // The size test comes first, so back() never sees an empty name.
    if (name.size() < 3 || name.back() != ']')
        return {};
    const std::size_t open = name.rfind('[');
    if (open == std::string_view::npos || open == 0)
        return {};
    // For "ab[12]" the size is 6 and open is 2, so this takes 2 characters from position 3: "12".
    // The subtraction can't wrap, because the last character is ']' and the bracket stands before
    // it.
    const std::string_view digits = name.substr(open + 1, name.size() - open - 2);
    if (digits.empty())
        return {};
    for (char c : digits) {
        if (c < '0' || c > '9')
            return {};
    }
    return name.substr(0, open);
}

bool ends_with(std::string_view s, std::string_view tail)
{
    // The size must be strictly greater: a name that is nothing but the tail has no value name in
    // front of it and doesn't match.
    return s.size() > tail.size() && s.substr(s.size() - tail.size()) == tail;
}

class field_names {
public:
    // Keeps a reference to the table and views of its names, so the table must outlive this object
    // and its names must not change meanwhile.
    explicit field_names(const ddf::field_table_t& t) : table_(t)
    {
        // emplace leaves an existing entry alone, so of two fields with one name the first wins.
        for (int i = 0; i < t.count; ++i)
            by_name_.emplace(std::string_view(t.fields[i].name), i);
    }

    // The field whose value name is v ("name" or "name[i]"), or -1.
    int value_field(std::string_view v) const
    {
        // The whole name is tried before its index is cut off, so a field whose own name ends in
        // "[2]" is preferred to an array field. The index itself is not checked against any array
        // size.
        if (int f = find(v); f >= 0)
            return f;
        const std::string_view base = strip_index(v);
        return base.empty() ? -1 : find(base);
    }

    field_type type(int f) const { return table_.fields[f].type; }

private:
    int find(std::string_view name) const
    {
        auto it = by_name_.find(name);
        return it == by_name_.end() ? -1 : it->second;
    }

    const ddf::field_table_t& table_;
    std::unordered_map<std::string_view, int> by_name_;
};

// T_MTX and T_MAT would land in the default; column_kinds keeps them away and sends their columns
// to compound_kind.
cell_kind kind_of_type(field_type t)
{
    switch (t) {
    case ddf::T_UINT:
    case ddf::T_UCHAR:
    case ddf::T_CNTR:
        return cell_kind::unsigned_int;
    case ddf::T_INT:
    case ddf::T_CHAR:
        return cell_kind::signed_int;
    case ddf::T_HEX:
    case ddf::T_CHEX:
        return cell_kind::hex;
    case ddf::T_FLOAT:
        return cell_kind::floating;
    default:
        return cell_kind::text;
    }
}

// The kind of an MTX or MAT column of value name v, or text.
cell_kind compound_kind(const field_names& fields, std::string_view name)
{
    struct suffix_rule {
        std::string_view tail;
        bool indexed;  // the tail is "_x[k]" followed by rest
        std::string_view rest;
        field_type type;
        cell_kind kind;
    };
    // "_m" stands here for both T_MTX and T_MAT; the type test at the end of the loop tells them
    // apart, so a rule needs its type as much as its tail.
    static constexpr suffix_rule rules[] = {
        {"_cntm", false, "", ddf::T_MTX, cell_kind::signed_int},
        {"_cntt", false, "", ddf::T_MTX, cell_kind::signed_int},
        {"_m", true, "", ddf::T_MTX, cell_kind::text},
        {"_t", true, "", ddf::T_MTX, cell_kind::text},
        {"_cnt", false, "", ddf::T_MAT, cell_kind::signed_int},
        {"_m", true, "_id", ddf::T_MAT, cell_kind::signed_int},
        {"_m", true, "_cnt", ddf::T_MAT, cell_kind::signed_int},
    };
    for (const suffix_rule& r : rules) {
        // Each rule cuts its own copy, so a rule that fails halfway leaves the name whole for the
        // next one. For "loot_m[3]_id", the "_id" rule cuts to "loot_m[3]", then to "loot_m", then
        // to "loot"; if that is a T_MAT field, the column is signed_int.
        std::string_view v = name;
        if (!r.rest.empty()) {
            if (!ends_with(v, r.rest))
                continue;
            v.remove_suffix(r.rest.size());
        }
        if (r.indexed) {
            const std::string_view base = strip_index(v);
            if (base.empty() || !ends_with(base, r.tail))
                continue;
            v = base.substr(0, base.size() - r.tail.size());
        } else {
            if (!ends_with(v, r.tail))
                continue;
            v.remove_suffix(r.tail.size());
        }
        // A fitting spelling is not enough. When no field has that name, or its type is another,
        // the search goes on with the next rule.
        const int f = fields.value_field(v);
        if (f >= 0 && fields.type(f) == r.type)
            return r.kind;
    }
    return cell_kind::text;
}

bool float_value(std::string_view text, float& out)
{
    return ddf::parse_float(text, out) == 0;
}

}  // namespace

std::vector<cell_kind> column_kinds(ddf::run& r, const std::vector<std::string>& names)
{
    const field_names fields(r.field_table);
    std::vector<cell_kind> kinds;
    kinds.reserve(names.size());
    for (const std::string& name : names) {
        // Plain fields come first, so an integer field that happens to be called "hp_cnt" keeps
        // its own kind and is not taken for a count column of "hp".
        const int f = fields.value_field(name);
        if (f >= 0 && fields.type(f) != ddf::T_MTX && fields.type(f) != ddf::T_MAT)
            kinds.push_back(kind_of_type(fields.type(f)));
        else
            kinds.push_back(compound_kind(fields, name));
    }
    return kinds;
}

bool same_value(cell_kind kind, std::string_view a, std::string_view b, const value_rules& rules)
{
    if (a == b)
        return true;
    // Two empty cells were already found equal above, so here at most one is empty, and that makes
    // the pair different.
    if (!rules.by_value || a.empty() || b.empty())
        return false;
    switch (kind) {
    case cell_kind::text:
        return false;
    case cell_kind::unsigned_int:
    case cell_kind::hex: {
        std::uint32_t x = 0;
        std::uint32_t y = 0;
        const bool hex = kind == cell_kind::hex;
        // The texts are known to differ here, so if either one doesn't parse, the cells differ.
        return ddf::parse_unsigned(a, hex, x) == 0 && ddf::parse_unsigned(b, hex, y) == 0 && x == y;
    }
    case cell_kind::signed_int: {
        std::int32_t x = 0;
        std::int32_t y = 0;
        return ddf::parse_signed(a, x) == 0 && ddf::parse_signed(b, y) == 0 && x == y;
    }
    case cell_kind::floating: {
        float x = 0;
        float y = 0;
        if (!float_value(a, x) || !float_value(b, y))
            return false;
        std::uint32_t bx = 0;
        std::uint32_t by = 0;
        // The bits are copied out with memcpy because reading a float through an integer pointer
        // is undefined in C++.
        std::memcpy(&bx, &x, sizeof bx);
        std::memcpy(&by, &y, sizeof by);
        // Comparing bits makes two NaNs with one pattern equal, which == would not, and keeps 0.0
        // and -0.0 apart unless a tolerance is given; even a tolerance of 0 joins those two.
        if (bx == by)
            return true;
        // Infinities and NaNs are equal by bits or not at all. The difference is taken in double
        // to avoid rounding it to float, and the limit is included: with tolerance 0.5, 1.0 and
        // 1.5 are the same.
        return rules.with_tolerance && std::isfinite(x) && std::isfinite(y) &&
               std::fabs(static_cast<double>(x) - static_cast<double>(y)) <= rules.tolerance;
    }
    }
    return false;
}

}  // namespace qxdiff
