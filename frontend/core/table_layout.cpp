// A reader for the export's own fixed layout (one setting or field per line,
// property lines below their field), not a parser of the definition language:
// it is only ever given files that qxdisasm wrote.
#include "table_layout.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "utf8_paths.h"
#include "value_columns.h"

namespace quillory {

namespace {

// The result is a view into `s`, so it stays valid only as long as the text behind it. A semicolon
// is dropped at the end only, which makes `HEADER = NO;` yield the value `NO`. The `\r` in both
// sets lets an export with CR LF ends read the same as one with LF.
std::string_view Trim(std::string_view s)
{
    const std::size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos)
        return {};
    const std::size_t end = s.find_last_not_of(" \t\r;");
    return s.substr(begin, end + 1 - begin);
}

// The whole of `s` has to be one number that fits an int: "12" gives 12, while "12x", "n", an
// empty view and an overflowing number all give `fallback`. Callers choose a fallback that tells
// them what they need, such as -1 for "not a fixed count".
int ToInt(std::string_view s, int fallback)
{
    int value = fallback;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size() ? value : fallback;
}

// "NAME = VALUE" split at its equals sign; nothing for other lines.
std::optional<std::pair<std::string_view, std::string_view>> Setting(std::string_view line)
{
    // The first equals sign splits the line, so any later one stays part of the value, as in `FS =
    // "="`.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return std::make_pair(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
}

// A field as gathered while its lines are read. Its width depends on property lines that follow
// the field line, so the cells are worked out only after the whole list is in.
struct PendingField {
    TableField field;
    int fixed_count = 1;
    bool counted = false;
    int soft = 0;
    int soft_m = 0;
    int soft_t = 0;
    std::optional<long long> ord;  // nothing: not given; negative: OFF
    bool hides_other_than_zero = false;

    // Never below 1: a counted field without a positive SOFT, and a fixed count of 0 or less,
    // still take the place of one value.
    int Values() const { return counted ? (soft > 0 ? soft : 1) : (fixed_count > 1 ? fixed_count : 1); }

    // Every value takes the full width of its type, so a plain field with a count of 3 takes 3 * 1
    // = 3 cells.
    int Cells() const
    {
        const int values = Values();
        // With the count columns: a table without them cannot be read back
        // and opens read-only (see ReadBackRefusal).
        int width = 1;
        if (field.type == "MTX")
            width = ddf::mtx_value_columns(soft_m, soft_t, true);
        else if (field.type == "MAT")
            width = ddf::mat_value_columns(soft_m, true);
        return values * width;
    }
};

// Whether a SKIPIF line's entries, "[(v),(i, lo .. hi),...]" as the export
// writes them, empty only cells that held 0 (which read back as 0).
bool HidesOnlyZero(std::string_view entries)
{
    for (std::size_t open = entries.find('('); open != std::string_view::npos; open = entries.find('(', open + 1)) {
        const std::size_t close = entries.find(')', open);
        // An entry that cannot be read counts as hiding other values, which leads to a refusal
        // rather than to a table read back wrongly.
        if (close == std::string_view::npos)
            return false;
        std::string_view entry = entries.substr(open + 1, close - open - 1);
        // The value part follows the index part's ", " when there is one.
        if (const std::size_t comma = entry.find(','); comma != std::string_view::npos)
            entry = entry.substr(comma + 1);
        // Each bound of a range is checked by itself. For `(2, 0 .. 1)` the index part 2 is cut
        // off, "0" passes, then "1" fails and the answer is false.
        std::size_t at = 0;
        while (at < entry.size()) {
            const std::size_t dots = entry.find("..", at);
            // strtod needs a terminated string, which a view into the export is not, hence the
            // copy.
            const std::string text(
                Trim(entry.substr(at, dots == std::string_view::npos ? std::string_view::npos : dots - at)));
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            if (text.empty() || end != text.c_str() + text.size() || value != 0.0)
                return false;
            if (dots == std::string_view::npos)
                break;
            at = dots + 2;
        }
    }
    return true;
}

// Gives the first reason found, in the order separator, ORD, then field by field SKIPIF and count
// columns.
std::optional<std::string> ReadBackRefusal(const std::vector<PendingField>& fields, bool ord_ignore,
                                           std::string_view separator, bool mtx_counts, bool mat_counts)
{
    // The separator is compared as the export spells it, a backslash followed by a t, not as a tab
    // character.
    if (separator != "\\t")
        return "The definition separates cells with FS = \"" + std::string(separator) +
               "\" instead of a tab, so its table cannot be read back.";
    if (!ord_ignore) {
        // qxdisasm's sort is stable: the order stays the definition's as
        // long as no ORD is below one before it (a field without ORD sorts last).
        long long highest = LLONG_MIN;
        for (const PendingField& field : fields) {
            // A missing ORD counts as INT_MAX. With ORD 1, none, 2 the highest goes from 1 to
            // INT_MAX, and the third field is refused because 2 is below it. Equal values pass.
            const long long ord = field.ord.value_or(INT_MAX);
            if (ord < 0)
                return "Field '" + field.field.name +
                       "' is hidden by ORD = OFF, so its table cannot be read back (set ORD_IGNORE = YES).";
            if (ord < highest)
                return "Field '" + field.field.name +
                       "' is moved by ORD, so its table cannot be read back (set ORD_IGNORE = YES).";
            highest = std::max(highest, ord);
        }
    }
    for (const PendingField& field : fields) {
        if (field.hides_other_than_zero)
            return "Field '" + field.field.name +
                   "' has a SKIPIF entry that hides values other than 0, so its table cannot be read back (an empty "
                   "cell reads as 0).";
        if ((field.field.type == "MTX" && !mtx_counts) || (field.field.type == "MAT" && !mat_counts))
            return "Field '" + field.field.name + "' has no count columns (" +
                   (field.field.type == "MTX" ? "MTXCNT_OUT" : "MATCNT_OUT") +
                   " = NO), so its table cannot be read back.";
    }
    return std::nullopt;
}

}  // namespace

// The pointer leads into `fields` and is good only while that vector is neither changed nor
// destroyed. Each field covers the half-open range from `first_column` to `first_column + cells`,
// so the ranges of a parsed layout neither overlap nor leave gaps.
const TableField* TableLayout::FieldAtCell(int cell) const
{
    for (const TableField& field : fields)
        if (cell >= field.first_column && cell < field.first_column + field.cells)
            return &field;
    return nullptr;
}

const TableField* TableLayout::FieldNamed(std::string_view name) const
{
    for (const TableField& field : fields)
        if (field.name == name)
            return &field;
    return nullptr;
}

std::optional<TableLayout> ParseTableLayout(std::string_view text)
{
    TableLayout layout;
    std::vector<PendingField> pending;
    bool in_fields = false;
    bool closed = false;
    bool ord_ignore = false;
    bool mtx_counts = true;
    bool mat_counts = true;
    std::string separator = "\\t";  // as the export writes a tab
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // `raw` keeps the leading tabs, which later tell a property line from a field line; `line`
        // has lost them. A last line without a line feed is still read, as `end` is then npos.
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::string_view line = Trim(raw);
        if (line.empty())
            continue;
        if (!in_fields) {
            if (line == "{") {
                in_fields = true;
                continue;
            }
            const auto setting = Setting(line);
            if (!setting)
                continue;
            // A setting that is on by default goes off only at NO, and ORD_IGNORE goes on only at
            // YES, so an unknown value leaves the default meaning. For FS the outer quotes come
            // off: in `"\t"`, four characters long, the last quote is at 3, and the 2 characters
            // from position 1 remain.
            if (setting->first == "HEADER")
                layout.header = setting->second != "NO";
            else if (setting->first == "ORD_IGNORE")
                ord_ignore = setting->second == "YES";
            else if (setting->first == "MTXCNT_OUT")
                mtx_counts = setting->second != "NO";
            else if (setting->first == "MATCNT_OUT")
                mat_counts = setting->second != "NO";
            else if (setting->first == "FS" && setting->second.size() >= 2 && setting->second.front() == '"')
                separator = std::string(setting->second.substr(1, setting->second.rfind('"') - 1));
            continue;
        }
        if (line == "}") {
            closed = true;
            break;
        }
        // Property lines are indented by two tabs, field lines by one.
        if (raw.size() > 1 && raw[0] == '\t' && raw[1] == '\t') {
            auto setting = Setting(line);
            // A property belongs to the field line last read, so one that comes before any field
            // has no owner and is passed over.
            if (!setting || pending.empty())
                continue;
            // SKIPIF may occur several times for a field, and one entry that hides another value
            // settles it for good. An ORD that is no number gets INT_MAX, the same rank as no ORD.
            PendingField& field = pending.back();
            const int value = ToInt(setting->second, 0);
            if (setting->first == "ORD")
                field.ord = setting->second == "OFF" ? -1 : ToInt(setting->second, INT_MAX);
            else if (setting->first == "ENBBY")
                field.field.enabled_by = true;
            else if (setting->first == "SKIPIF")
                field.hides_other_than_zero = field.hides_other_than_zero || !HidesOnlyZero(setting->second);
            else if (setting->first == "SOFT")
                field.soft = value;
            else if (setting->first == "SOFTM")
                field.soft_m = value;
            else if (setting->first == "SOFTT")
                field.soft_t = value;
            continue;
        }
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos)
            return std::nullopt;
        PendingField field;
        field.field.type = std::string(line.substr(0, space));
        std::string_view rest = Trim(line.substr(space + 1));
        const std::size_t bracket = rest.find('[');
        if (bracket != std::string_view::npos) {
            const std::string_view count = rest.substr(bracket + 1, rest.find(']') - bracket - 1);
            // Brackets hold either a number or the name of the counting field. "[3]" gives a fixed
            // count of 3; "[n]" is no number, gives -1 and so makes the field counted by `n`.
            const int fixed = ToInt(count, -1);
            field.counted = fixed < 0;
            field.fixed_count = fixed < 0 ? 1 : fixed;
            if (field.counted)
                field.field.counted_by = std::string(Trim(count));
            rest = rest.substr(0, bracket);
        }
        field.field.name = std::string(rest);
        pending.push_back(std::move(field));
    }
    // Without the closing brace the field list is absent or cut short, and columns worked out from
    // part of it could be wrong.
    if (!closed)
        return std::nullopt;
    int column = 0;
    // Fields are laid side by side in definition order. Widths of 1, 3 and 1 give first columns 0,
    // 1 and 4, and 5 cells in all.
    for (const PendingField& field : pending) {
        // A copy, because `pending` is still needed whole for the read-back check below.
        TableField placed = field.field;
        placed.first_column = column;
        placed.cells = field.Cells();
        placed.soft_m = field.soft_m;
        placed.soft_t = field.soft_t;
        placed.values = field.Values();
        column += placed.cells;
        layout.fields.push_back(std::move(placed));
    }
    layout.cells = column;
    // A refusal does not fail the parse: the layout is returned with its reason, and callers have
    // to look at it before relying on the columns.
    layout.read_back_refusal = ReadBackRefusal(pending, ord_ignore, separator, mtx_counts, mat_counts);
    return layout;
}

std::optional<TableLayout> ReadTableLayout(const std::string& path)
{
    std::ifstream file(PathFromUtf8(path), std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    // The parser works on views into this temporary string, which lives until the call returns;
    // the layout keeps its own copies of names and types.
    return ParseTableLayout(text.str());
}

}  // namespace quillory
