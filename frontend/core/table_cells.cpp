// Cells are found by counting tabs from the start of the row each time they
// are asked for; nothing is kept between calls.
#include "table_cells.h"

#include <algorithm>

namespace quillory {

namespace {

std::string QuotedCell(std::string_view cell)
{
    if (cell.find('"') == std::string_view::npos)
        return std::string(cell);
    std::string quoted = "\"";
    for (char c : cell) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

}  // namespace

std::string UnquotedCell(std::string_view field)
{
    if (field.size() < 2 || field.front() != '"' || field.back() != '"')
        return std::string(field);
    const std::string_view inner = field.substr(1, field.size() - 2);
    std::string cell;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '"') {
            if (i + 1 >= inner.size() || inner[i + 1] != '"')
                return std::string(field);
            ++i;
        }
        cell += inner[i];
    }
    return cell;
}

std::optional<std::string_view> CellOf(std::string_view row, int column)
{
    if (column < 0)
        return std::nullopt;
    std::size_t start = 0;
    for (int i = 0; i < column; ++i) {
        const std::size_t tab = row.find('\t', start);
        if (tab == std::string_view::npos)
            return std::nullopt;
        start = tab + 1;
    }
    const std::size_t end = row.find('\t', start);
    return row.substr(start, end == std::string_view::npos ? row.size() - start : end - start);
}

int CellCount(std::string_view row)
{
    return int(std::count(row.begin(), row.end(), '\t')) + 1;
}

std::string WithCell(std::string_view row, int column, std::string_view text)
{
    std::string result(row);
    for (int cells = CellCount(result); cells <= column; ++cells)
        result += '\t';
    std::size_t start = 0;
    for (int i = 0; i < column; ++i)
        start = result.find('\t', start) + 1;
    const std::size_t end = std::min(result.find('\t', start), result.size());
    result.replace(start, end - start, text);
    return result;
}

CellBlock ParseCellBlock(std::string_view text)
{
    CellBlock block;
    if (text.empty())
        return block;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        std::vector<std::string>& cells = block.emplace_back();
        const std::string_view row = text.substr(start, end - start);
        for (std::size_t cell = 0;;) {
            const std::size_t tab = std::min(row.find('\t', cell), row.size());
            cells.push_back(UnquotedCell(row.substr(cell, tab - cell)));
            if (tab == row.size())
                break;
            cell = tab + 1;
        }
        if (end == text.size())
            break;
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (start == text.size())
            break;  // the final break ends the last row
    }
    return block;
}

std::string FormatCellBlock(const CellBlock& block)
{
    std::string text;
    for (std::size_t r = 0; r < block.size(); ++r) {
        if (r > 0)
            text += '\n';
        for (std::size_t c = 0; c < block[r].size(); ++c) {
            if (c > 0)
                text += '\t';
            text += QuotedCell(block[r][c]);
        }
    }
    if (block.size() > 1)
        text += '\n';
    return text;
}

int BlockWidth(const CellBlock& block)
{
    std::size_t width = 0;
    for (const auto& row : block)
        width = std::max(width, row.size());
    return int(width);
}

}  // namespace quillory
