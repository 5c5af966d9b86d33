// Sorting reads each row's key cells once into a table of keys, so the sort
// itself compares numbers or text views and never cuts a row again.
#include "row_order.h"

#include <algorithm>
#include <cstdint>

#include "cell_numbers.h"
#include "row_filter.h"
#include "table_cells.h"
#include "table_chars.h"

namespace quillory {

namespace {

// One cell reduced to what a sort compares. `what` says which of the other members counts:
// `number` for Number, `text` for Text, neither for Empty.
struct Key {
    // The order of these names is the sort order: CompareKeys compares them by value, so a new
    // class must go where its cells should sort.
    enum Class : std::uint8_t { Number, Text, Empty };
    Class what = Empty;
    double number = 0;
    // Borrows the cell's characters from the row given to KeyOf, so a key must not outlive that
    // text.
    std::string_view text;
};

// A row too short to have the column counts as an empty cell. In a Decimal column "12" becomes
// Number 12, while "abc" falls through to Text and sorts after the numbers.
Key KeyOf(CellKind kind, std::string_view row, int column)
{
    const std::string_view cell = CellOf(row, column).value_or(std::string_view());
    if (cell.empty())
        return {};
    if (kind != CellKind::Text)
        if (const auto number = CellNumber(kind, cell))
            return {Key::Number, *number, {}};
    return {Key::Text, 0, cell};
}

// Negative, 0 or positive as `a` sorts before, with or after `b` for `key`.
int CompareKeys(const Key& a, const Key& b, bool descending)
{
    if (a.what != b.what)
        return a.what < b.what ? -1 : 1;  // the classes keep their order in both directions
    // Two Empty keys stay at 0, which lets the next sort key decide.
    int order = 0;
    if (a.what == Key::Number)
        order = a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    else if (a.what == Key::Text)
        order = CompareText(a.text, b.text);
    return descending ? -order : order;
}

}  // namespace

CellKind KindOfColumn(const TableLayout* layout, int column)
{
    const TableField* field = layout ? layout->FieldAtCell(column) : nullptr;
    if (!field)
        return CellKind::Text;
    const std::string& type = field->type;
    if (type == "HEX" || type == "CHEX")
        return CellKind::Hex;
    if (type == "FLOAT")
        return CellKind::Float;
    if (type == "ASCF" || type == "UNICODE")
        return CellKind::Text;
    if (type == "MTX") {
        // Each value: the mesh count, its names, the texture count, its names.
        const int width = 2 + field->soft_m + field->soft_t;
        // A field may hold several values side by side, hence the remainder. With soft_m = 2 and
        // soft_t = 3 a value is 7 cells wide: offsets 0 and 3 are the counts, 1-2 and 4-6 the
        // names. The cell 10 past first_column has offset 3, a count.
        const int offset = (column - field->first_column) % width;
        return offset == 0 || offset == field->soft_m + 1 ? CellKind::Decimal : CellKind::Text;
    }
    return CellKind::Decimal;  // UINT, INT, UCHAR, CHAR, CNTR and every cell of a MAT value
}

// A number too big for 32 bits gives nothing, as a malformed one does, so KeyOf sorts it as text.
std::optional<double> CellNumber(CellKind kind, std::string_view cell)
{
    if (cell.empty() || kind == CellKind::Text)
        return std::nullopt;
    if (kind == CellKind::Float) {
        float value = 0;
        if (ddf::parse_float(cell, value) != 0)
            return std::nullopt;
        return double(value);
    }
    bool negative = false;
    bool too_big = false;
    std::uint32_t magnitude = 0;
    if (ddf::integer_parts(cell, kind == CellKind::Hex, negative, magnitude, too_big) != 0 || too_big)
        return std::nullopt;
    // Converted before the sign is applied, since negating the unsigned 5 would wrap to
    // 4294967291. A double holds every 32-bit magnitude exactly.
    return negative ? -double(magnitude) : double(magnitude);
}

int CompareText(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = FoldLatin1(a[i]);
        const unsigned char y = FoldLatin1(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Equal but for case: the raw bytes decide, so "Abc" comes before "abc". The result is 0 only
    // for identical texts, so in a sort a later key is not asked about such a pair.
    const int bytes = a.compare(b);
    return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}

std::vector<int> OrderRows(const TableDocument& document, int first_line, const std::vector<SortKey>& keys,
                           const RowFilter* filter)
{
    // A filter without conditions counts as no filter, which keeps the empty lines in view.
    const bool filtering = filter && !filter->conditions.empty();
    std::vector<int> rows;
    std::vector<int> empty_lines;
    for (int block = std::max(0, first_line); block < document.LineCount(); ++block) {
        const std::string_view text = document.Block(block);
        if (text.empty()) {
            if (!filtering)
                empty_lines.push_back(block);
            continue;
        }
        if (!filtering || filter->Passes(text))
            rows.push_back(block);
    }
    if (!keys.empty()) {
        // keys_of[k * n + i]: key k of rows[i].
        const std::size_t n = rows.size();
        std::vector<Key> keys_of(keys.size() * n);
        for (std::size_t k = 0; k < keys.size(); ++k)
            for (std::size_t i = 0; i < n; ++i)
                keys_of[k * n + i] = KeyOf(keys[k].kind, document.Block(rows[i]), keys[k].column);
        // The sort moves indices into `rows`, so the key table stays put. They start in ascending
        // block order, and the stable sort leaves full ties that way.
        std::vector<int> at(n);
        for (std::size_t i = 0; i < n; ++i)
            at[i] = int(i);
        std::stable_sort(at.begin(), at.end(), [&](int a, int b) {
            for (std::size_t k = 0; k < keys.size(); ++k)
                if (const int order = CompareKeys(keys_of[k * n + std::size_t(a)], keys_of[k * n + std::size_t(b)],
                                                  keys[k].descending))
                    return order < 0;
            return false;
        });
        std::vector<int> sorted(n);
        for (std::size_t i = 0; i < n; ++i)
            sorted[i] = rows[std::size_t(at[i])];
        rows = std::move(sorted);
        rows.insert(rows.end(), empty_lines.begin(), empty_lines.end());
    } else if (!filtering) {
        rows.insert(rows.end(), empty_lines.begin(), empty_lines.end());
        std::sort(rows.begin(), rows.end());
    }
    return rows;
}

RowOrder::RowOrder(std::vector<int> blocks, const TableDocument& document, int first_line)
    : blocks_(std::move(blocks)), first_line_(first_line), lines_(document.LineCount())
{
    Index(document.BlockCount());
}

// Rebuilds the inverse of blocks_, and must run after each change to it. Blocks {4, 2} with a
// count of 5 give {-1, -1, 1, -1, 0}.
void RowOrder::Index(int block_count)
{
    row_of_.assign(std::size_t(std::max(0, block_count)), -1);
    for (std::size_t row = 0; row < blocks_.size(); ++row)
        if (blocks_[row] >= 0 && blocks_[row] < block_count)
            row_of_[std::size_t(blocks_[row])] = int(row);
}

int RowOrder::RowOf(int block) const
{
    if (block < 0 || std::size_t(block) >= row_of_.size())
        return -1;
    return row_of_[std::size_t(block)];
}

void RowOrder::BlocksReplaced(const TableDocument& document, int first, int removed, int inserted)
{
    // The line count is compared too, because the last block can become a line while the number of
    // blocks stays the same. On the early return a row stays shown even if its new text fails the
    // filter.
    const int lines = document.LineCount();
    // A cell edit changes no block's place: the common case costs nothing.
    if (removed == inserted && lines == lines_)
        return;
    // The first `common` blocks count as edited in place and keep their rows. With first = 10,
    // removed = 3 and inserted = 1, block 10 stays, 11 and 12 go, and 13 becomes 11.
    const int common = std::min(removed, inserted);
    const int shift = inserted - removed;
    std::vector<int> kept;
    kept.reserve(blocks_.size() + std::size_t(std::max(0, shift)));
    for (int block : blocks_) {
        if (block >= first + common && block < first + removed)
            continue;  // removed with its row
        const int now = block >= first + removed ? block + shift : block;
        if (now < lines)
            kept.push_back(now);
    }
    // Lines that were not lines before: new blocks, or the text's last block
    // that a paste turned into a row.
    for (int block = std::max(first, first_line_); block < std::min(first + inserted, lines); ++block)
        if (block >= first + common || block >= lines_)
            kept.push_back(block);
    blocks_ = std::move(kept);
    // Updated only now, as the loop above tells new lines by the old count.
    lines_ = lines;
    Index(document.BlockCount());
}

}  // namespace quillory
