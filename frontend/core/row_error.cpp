// The report's lines are "Reading row error:", "  row: R" and
// "  field: F / L (name: X)", with L the last field's index.
#include "row_error.h"

#include <cstdio>

#include "table_cells.h"

namespace quillory {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\f' || c == '\v';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The shape of qxasm's number rules: blanks, a sign, digits (hexadecimal with
// an optional 0x), nothing after; a float with a point and an exponent. Ranges
// are not checked.
bool ReadsAsNumber(std::string_view type, std::string_view cell)
{
    std::size_t i = 0;
    while (i < cell.size() && IsBlank(cell[i]))
        ++i;
    if (i == cell.size())
        return cell.empty();  // blanks alone are no number; nothing at all reads as 0
    if (cell[i] == '+' || cell[i] == '-')
        ++i;
    const bool hex = type == "HEX" || type == "CHEX";
    if (hex && i + 1 < cell.size() && cell[i] == '0' && (cell[i + 1] == 'x' || cell[i + 1] == 'X'))
        i += 2;
    std::size_t digits = 0;
    while (i < cell.size() && (hex ? IsHexDigit(cell[i]) : IsDigit(cell[i]))) {
        ++i;
        ++digits;
    }
    if (type == "FLOAT") {
        if (i < cell.size() && cell[i] == '.')
            for (++i; i < cell.size() && IsDigit(cell[i]); ++i)
                ++digits;
        if (digits > 0 && i < cell.size() && std::string_view("eEdD").find(cell[i]) != std::string_view::npos) {
            std::size_t j = i + 1;
            if (j < cell.size() && (cell[j] == '+' || cell[j] == '-'))
                ++j;
            if (j < cell.size() && IsDigit(cell[j])) {
                while (j < cell.size() && IsDigit(cell[j]))
                    ++j;
                i = j;
            }
        }
    }
    return digits > 0 && i == cell.size();
}

}  // namespace

int FailingCellOfField(std::string_view type, const std::vector<std::string_view>& cells, std::string_view message)
{
    const bool text = type == "ASCF" || type == "UNICODE";
    if (type == "MTX" || type == "MAT")
        return 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (message == "Decimal conversion unsuccesful." && !text && !ReadsAsNumber(type, cells[i]))
            return int(i);
        if (message == "String's size too big." && text && cells[i].size() > (type == "ASCF" ? 65535u : 511u))
            return int(i);
    }
    return 0;
}

int ColumnOfRowError(const TableLayout* layout, std::string_view row, const RowError& error)
{
    if (layout && error.field >= 0 && error.field < int(layout->fields.size())) {
        const TableField& field = layout->fields[std::size_t(error.field)];
        std::vector<std::string_view> cells;
        for (int cell = field.first_column; cell < field.first_column + field.cells; ++cell)
            cells.push_back(CellOf(row, cell).value_or(std::string_view()));
        return field.first_column + FailingCellOfField(field.type, cells, error.message);
    }
    const int cells = CellCount(row);
    return layout && cells > layout->cells ? layout->cells : cells - 1;
}

std::optional<RowError> FindRowError(const LineList& output)
{
    for (std::size_t i = 0; i + 2 < output.size(); ++i) {
        if (output[i] != "Reading row error:")
            continue;
        RowError error;
        int last = 0;
        int used = 0;
        if (std::sscanf(output[i + 1].c_str(), "  row: %d", &error.row) != 1 ||
            std::sscanf(output[i + 2].c_str(), "  field: %d / %d (name: %n", &error.field, &last, &used) != 2 ||
            used == 0)
            return std::nullopt;
        error.field_count = last + 1;
        const std::string& field = output[i + 2];
        const std::size_t close = field.rfind(')');
        if (close != std::string::npos && close >= std::size_t(used))
            error.name = field.substr(std::size_t(used), close - std::size_t(used));
        if (i > 0)
            error.message = output[i - 1];
        return error;
    }
    return std::nullopt;
}

}  // namespace quillory
