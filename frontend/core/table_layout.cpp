// A reader for the export's own fixed layout (one setting or field per line,
// property lines below their field), not a parser of the definition language:
// it is only ever given files that qxdisasm wrote.
#include "table_layout.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "utf8_paths.h"

namespace quillory {

namespace {

std::string_view Trim(std::string_view s)
{
    const std::size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos)
        return {};
    const std::size_t end = s.find_last_not_of(" \t\r;");
    return s.substr(begin, end + 1 - begin);
}

int ToInt(std::string_view s, int fallback)
{
    int value = fallback;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size() ? value : fallback;
}

// "NAME = VALUE" split at its equals sign; nothing for other lines.
std::optional<std::pair<std::string_view, std::string_view>> Setting(std::string_view line)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return std::make_pair(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
}

struct PendingField {
    TableField field;
    int fixed_count = 1;
    bool counted = false;
    int soft = 0;
    int soft_m = 0;
    int soft_t = 0;

    int Cells() const
    {
        const int values = counted ? (soft > 0 ? soft : 1) : (fixed_count > 1 ? fixed_count : 1);
        int width = 1;
        if (field.type == "MTX")
            width = 2 + soft_m + soft_t;
        else if (field.type == "MAT")
            width = 1 + 2 * soft_m;
        return values * width;
    }
};

}  // namespace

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
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::string_view line = Trim(raw);
        if (line.empty())
            continue;
        if (!in_fields) {
            if (line == "{")
                in_fields = true;
            else if (auto setting = Setting(line); setting && setting->first == "HEADER")
                layout.header = setting->second != "NO";
            continue;
        }
        if (line == "}") {
            closed = true;
            break;
        }
        // Property lines are indented by two tabs, field lines by one.
        if (raw.size() > 1 && raw[0] == '\t' && raw[1] == '\t') {
            auto setting = Setting(line);
            if (!setting || pending.empty())
                continue;
            PendingField& field = pending.back();
            const int value = ToInt(setting->second, 0);
            if (setting->first == "SOFT")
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
            const int fixed = ToInt(count, -1);
            field.counted = fixed < 0;
            field.fixed_count = fixed < 0 ? 1 : fixed;
            rest = rest.substr(0, bracket);
        }
        field.field.name = std::string(rest);
        pending.push_back(std::move(field));
    }
    if (!closed)
        return std::nullopt;
    int column = 0;
    for (const PendingField& field : pending) {
        TableField placed = field.field;
        placed.first_column = column;
        placed.cells = field.Cells();
        column += placed.cells;
        layout.fields.push_back(std::move(placed));
    }
    layout.cells = column;
    return layout;
}

std::optional<TableLayout> ReadTableLayout(const std::string& path)
{
    std::ifstream file(PathFromUtf8(path), std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return ParseTableLayout(text.str());
}

}  // namespace quillory
