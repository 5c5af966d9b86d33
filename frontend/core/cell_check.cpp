// A column of an MTX field is, per value, the mesh count, SOFTM mesh names,
// the texture count and SOFTT texture names; of a MAT field the pair count
// and SOFTM pairs of id and cnt. The count cells read by the UINT rules. A
// counted field's values past the count in its counting field are empty.
#include "cell_check.h"

#include <cstdint>

#include "cell_rules.h"
#include "field_table.h"
#include "table_cells.h"

namespace quillory {

namespace {

std::optional<ddf::field_type> TypeNamed(std::string_view name)
{
    for (int type = 0; type < ddf::field_type_count; ++type)
        if (name == ddf::type_names[type])
            return ddf::field_type(type);
    return std::nullopt;
}

// Where a cell lies within a list value: the count cell at `count_offset` and
// its `slots` slots of `width` cells after it.
struct SlotPlace {
    int count_offset;
    int slots;
    int slot;  // -1: the count cell itself
    int width;
    int part;          // within the slot
    const char* what;  // as qxasm names the count: "Mesh", "Texture", "Pair"
    const char* lower;
};

SlotPlace PlaceInValue(std::string_view type, const TableField& field, int offset)
{
    if (type == "MAT")
        return {0,      field.soft_m, offset == 0 ? -1 : (offset - 1) / 2, 2, offset == 0 ? 0 : (offset - 1) % 2,
                "Pair", "pair"};
    if (offset <= field.soft_m)
        return {0, field.soft_m, offset == 0 ? -1 : offset - 1, 1, 0, "Mesh", "mesh"};
    const int texture = offset - field.soft_m - 1;
    return {field.soft_m + 1, field.soft_t, texture == 0 ? -1 : texture - 1, 1, 0, "Texture", "texture"};
}

std::optional<std::string> ListCellRefusal(ddf::field_type type, const TableField& field, std::string_view row,
                                           int value_start, int offset)
{
    const SlotPlace place = PlaceInValue(field.type, field, offset);
    const std::string_view cell = CellOf(row, value_start + offset).value_or(std::string_view());
    const std::string_view count_cell = CellOf(row, value_start + place.count_offset).value_or(std::string_view());
    std::uint32_t bits = 0;
    const bool count_read = ddf::number_cell(ddf::T_UINT, count_cell, bits) == ddf::cell_fault::none;
    const std::int32_t count = static_cast<std::int32_t>(bits);
    if (place.slot < 0) {
        if (auto why = ddf::cell_refusal(type, cell, ddf::cell_part::count))
            return why;
        if (count < 0 || count > place.slots)
            return std::string(place.what) + " count " + std::to_string(count) + " of " + field.type + " field '" +
                   field.name + "' is out of range (0 to " + std::to_string(place.slots) + ").";
        return std::nullopt;
    }
    // A slot beyond the count is not read: it must be empty. Beside a count
    // that is refused itself, the count's cell says what is wrong.
    if (!count_read || count < 0 || count > place.slots)
        return std::nullopt;
    if (place.slot >= count)
        return cell.empty() ? std::nullopt
                            : std::optional<std::string>("Beyond the " + std::string(place.lower) + " count " +
                                                         std::to_string(count) + ": this cell must be empty.");
    const ddf::cell_part part = type == ddf::T_MTX ? ddf::cell_part::name
                                : place.part == 0  ? ddf::cell_part::pair_id
                                                   : ddf::cell_part::pair_cnt;
    return ddf::cell_refusal(type, cell, part);
}

// A counted field's element count in this row: the first cell of its
// counting field read by that field's rules. Nothing when the count cannot be
// known from the row alone: a field or counter that ENBBY may leave out of a
// row (qxasm then counts with an earlier row's value), a counter of a type
// other than a 32-bit or unsigned 8-bit integer, or a cell the rules refuse
// (its own mark says so).
std::optional<std::uint32_t> ElementCount(const TableLayout& layout, const TableField& field, std::string_view row)
{
    const TableField* counter = layout.FieldNamed(field.counted_by);
    if (!counter || counter->enabled_by || field.enabled_by)
        return std::nullopt;
    const auto type = TypeNamed(counter->type);
    if (!type || !(*type == ddf::T_UINT || *type == ddf::T_INT || *type == ddf::T_HEX || *type == ddf::T_CNTR ||
                   *type == ddf::T_UCHAR || *type == ddf::T_CHEX))
        return std::nullopt;
    std::uint32_t bits = 0;
    if (ddf::number_cell(*type, CellOf(row, counter->first_column).value_or(std::string_view()), bits) !=
        ddf::cell_fault::none)
        return std::nullopt;
    return *type == ddf::T_UCHAR || *type == ddf::T_CHEX ? bits & 0xFF : bits;
}

// The count rules of a counted field at the cell `offset` of its cells, each
// value `width` cells wide: the count must fit the store (1024 values) and
// the field's columns, and the values beyond it must be empty.
std::optional<std::string> CountRefusal(const TableLayout& layout, const TableField& field, std::string_view row,
                                        int offset, int width)
{
    constexpr std::uint32_t kMaxElements = 1024;  // values of a counted field's store
    const auto count = ElementCount(layout, field, row);
    if (!count)
        return std::nullopt;
    if (*count > kMaxElements)
        return offset == 0 ? std::optional<std::string>("Counting field '" + field.counted_by + "' referenced by '" +
                                                        field.name + "' is inappropriate (" +
                                                        std::to_string(std::int32_t(*count)) + ").")
                           : std::nullopt;
    if (*count > std::uint32_t(field.values))
        return offset == 0
                   ? std::optional<std::string>("Count " + std::to_string(*count) + " of field '" + field.name +
                                                "' is above its soft limit (" + std::to_string(field.values) + ").")
                   : std::nullopt;
    if (std::uint32_t(offset / width) >= *count &&
        !CellOf(row, field.first_column + offset).value_or(std::string_view()).empty())
        return "Beyond the count " + std::to_string(*count) + " of '" + field.counted_by +
               "': this cell must be empty.";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> CellRefusal(const TableLayout& layout, std::string_view row, int column)
{
    const TableField* field = layout.FieldAtCell(column);
    if (!field)
        return std::nullopt;
    const auto type = TypeNamed(field->type);
    if (!type)
        return std::nullopt;
    const bool list = *type == ddf::T_MTX || *type == ddf::T_MAT;
    const int width = *type == ddf::T_MTX   ? 2 + field->soft_m + field->soft_t
                      : *type == ddf::T_MAT ? 1 + 2 * field->soft_m
                                            : 1;
    if (width <= 0)
        return std::nullopt;
    const int offset = column - field->first_column;
    if (!field->counted_by.empty())
        if (auto why = CountRefusal(layout, *field, row, offset, width))
            return why;
    if (list)
        return ListCellRefusal(*type, *field, row, field->first_column + offset / width * width, offset % width);
    return ddf::cell_refusal(*type, CellOf(row, column).value_or(std::string_view()));
}

}  // namespace quillory
