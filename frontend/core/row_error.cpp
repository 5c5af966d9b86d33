// The report's lines are "Reading row error:", "  row: R" and
// "  field: F / L (name: X)", with L the last field's index.
#include "row_error.h"

#include <cstdio>

namespace quillory {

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
