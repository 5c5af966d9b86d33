// What one cell of the text table may hold, by the type of its field: the
// number shapes and ranges and the text lengths that qxasm accepts, kept in
// one place so the assembler and the front end's live check cannot disagree.
// Pure functions: no global state, no look at the field table.
//
//   number_cell(type, text, bits)   the assembler's conversion (hot path)
//   text_cell_fault(limit, text)    the length and NUL checks of a text cell
//   cell_fault_message(...)         the line that names why a cell is refused
//   cell_refusal(type, text, part)  all of the above for one typed cell:
//                                   nullopt when the text can be stored
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cell_numbers.h"
#include "field_table.h"

namespace ddf {

inline constexpr std::size_t max_unicode_text = 511;     // bytes of a UNICODE text or MTX name
inline constexpr std::size_t max_ascf_text = 65535;      // bytes of an ASCF text
inline constexpr std::int32_t min_byte_cell = -128;      // 8-bit fields take -128 to 255, so that
inline constexpr std::int32_t max_byte_cell = 255;       // -1 and 200 mean the same byte in either
inline constexpr std::uint32_t max_chex_cell = 0xFF;     // magnitude of a CHEX cell
inline constexpr std::uint32_t max_cntr_cell = 2097151;  // largest compact integer

enum class cell_fault : std::uint8_t {
    none,
    malformed,     // not a number of the field's kind (or a 32-bit one out of range)
    out_of_range,  // a number, beyond what the field holds
    too_long,      // a text over its limit
    nul_byte,      // a text holding a NUL byte
    line_break,    // a text holding a tab, CR or LF (never reaches qxasm in one cell)
};

// Which cell of a field's column: most fields have one; an MTX column has
// counts and names, a MAT column a count and pairs of id and cnt.
enum class cell_part : std::uint8_t {
    value,     // the one cell of any field but MTX and MAT
    count,     // MTX mesh or texture count, MAT pair count: UINT rules
    name,      // MTX mesh or texture name: a text of max_unicode_text bytes
    pair_id,   // MAT pair id: INT rules
    pair_cnt,  // MAT pair cnt: UINT rules
};

// The conversions of number_cell by type, for callers that know the type.
cell_fault byte_cell(std::string_view text, std::uint32_t& bits);   // UCHAR, CHAR
cell_fault chex_cell(std::string_view text, std::uint32_t& bits);   // CHEX
cell_fault cntr_cell(std::string_view text, std::uint32_t& bits);   // CNTR
cell_fault float_cell(std::string_view text, std::uint32_t& bits);  // FLOAT

// Converts the text of a cell of a number field (UINT, INT, UCHAR, CHAR, HEX,
// CHEX, FLOAT, CNTR) to the bits it stores: 32 bits, the byte in the low 8
// bits for the 8-bit types, a float's IEEE bits. An empty text is 0. Returns
// cell_fault::none or why the text is refused; bits is then unspecified.
// Inline, so that a caller with a constant type gets the conversion alone.
inline cell_fault number_cell(field_type type, std::string_view text, std::uint32_t& bits)
{
    switch (type) {
    case T_UINT:
    case T_HEX:
        return parse_unsigned(text, type == T_HEX, bits) == 0 ? cell_fault::none : cell_fault::malformed;
    case T_INT: {
        std::int32_t v;
        if (parse_signed(text, v) != 0)
            return cell_fault::malformed;
        bits = static_cast<std::uint32_t>(v);
        return cell_fault::none;
    }
    case T_UCHAR:
    case T_CHAR:
        return byte_cell(text, bits);
    case T_CHEX:
        return chex_cell(text, bits);
    case T_CNTR:
        return cntr_cell(text, bits);
    case T_FLOAT:
        return float_cell(text, bits);
    default:
        return cell_fault::malformed;
    }
}

// Length and content checks of a text cell of at most limit bytes.
cell_fault text_cell_fault(std::size_t limit, std::string_view text);

// The message, without a line end, that says why text was refused as a cell
// of type (and part); for example "Value 300 does not fit UCHAR (-128 to 255).".
std::string cell_fault_message(field_type type, std::string_view text, cell_fault fault,
                               cell_part part = cell_part::value);

// Why text cannot be stored in a cell of a field of type; nullopt when it can.
// Checks one cell: counts against a column's slots and counting fields are
// rules of the row, not of the cell.
std::optional<std::string> cell_refusal(field_type type, std::string_view text, cell_part part = cell_part::value);

}  // namespace ddf
