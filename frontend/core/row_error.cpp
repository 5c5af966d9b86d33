// The report's lines are "Reading row error:", "  row: R" and
// "  field: F / L (name: X)", with L the last field's index.
#include "row_error.h"

#include <cstdio>

#include "cell_check.h"
#include "table_cells.h"

namespace quillory {

int ColumnOfRowError(const TableLayout* layout, std::string_view row, const RowError& error)
{
    if (layout && error.field >= 0 && error.field < int(layout->fields.size())) {
        // The same rules as qxasm's, so its reason names the cell.
        const TableField& field = layout->fields[std::size_t(error.field)];
        std::optional<int> refused;
        for (int cell = field.first_column; cell < field.first_column + field.cells; ++cell) {
            const auto why = CellRefusal(*layout, row, cell);
            if (why && *why == error.message)
                return cell;
            if (why && !refused)
                refused = cell;
        }
        return refused.value_or(field.first_column);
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
