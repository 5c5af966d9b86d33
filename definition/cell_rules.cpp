// The rules of one cell: number conversion by type with the narrower ranges of
// the 8-bit types, FLOAT and CNTR, text limits, and the messages for each.
#include "cell_rules.h"

#include <cmath>
#include <cstring>

#include "cell_numbers.h"
#include "compact_integer.h"

namespace ddf {

static_assert(max_cntr_cell == max_compact, "a CNTR cell holds one compact integer");

namespace {

// Bytes of a refused number quoted in its message; a longer text is shown by
// its start, since the message names the cell and a screen of digits helps no one.
constexpr std::size_t max_quoted = 64;

bool has_digit(std::string_view text)
{
    for (char c : text)
        if (c >= '0' && c <= '9')
            return true;
    return false;
}

std::string range_of(field_type type)
{
    switch (type) {
    case T_UCHAR:
    case T_CHAR:
        return std::to_string(min_byte_cell) + " to " + std::to_string(max_byte_cell);
    case T_CHEX:
        return "00 to FF";
    case T_CNTR:
        return "0 to " + std::to_string(max_cntr_cell);
    case T_FLOAT:
        return "-3.4028235e38 to 3.4028235e38";
    default:
        return "32 bits";
    }
}

// The type whose number rules a cell of (type, part) follows.
field_type number_type_of(field_type type, cell_part part)
{
    switch (part) {
    case cell_part::count:
    case cell_part::pair_cnt:
        return T_UINT;
    case cell_part::pair_id:
        return T_INT;
    default:
        return type;
    }
}

}  // namespace

namespace {

// One byte from a signed integer cell: the magnitude may reach
// max_negative after a minus sign and max_positive without one; a negative
// value gives its two's complement byte.
cell_fault one_byte_cell(std::string_view text, bool hex, std::uint32_t max_negative, std::uint32_t max_positive,
                         std::uint32_t& bits)
{
    bool negative, too_big;
    std::uint32_t mag;
    if (integer_parts(text, hex, negative, mag, too_big) != 0)
        return cell_fault::malformed;
    if (too_big || mag > (negative ? max_negative : max_positive))
        return cell_fault::out_of_range;
    bits = (negative ? 0u - mag : mag) & 0xFFu;
    return cell_fault::none;
}

}  // namespace

// 8-bit decimal cells: the sign and magnitude must lie within -128 to 255.
cell_fault byte_cell(std::string_view text, std::uint32_t& bits)
{
    return one_byte_cell(text, false, static_cast<std::uint32_t>(-min_byte_cell),
                         static_cast<std::uint32_t>(max_byte_cell), bits);
}

// CHEX: at most two significant hex digits, either sign (the minus sign
// gives the two's complement byte as it always has).
cell_fault chex_cell(std::string_view text, std::uint32_t& bits)
{
    return one_byte_cell(text, true, max_chex_cell, max_chex_cell, bits);
}

// CNTR: a compact integer, 0 to 2097151; "-0" is 0.
cell_fault cntr_cell(std::string_view text, std::uint32_t& bits)
{
    bool negative, too_big;
    std::uint32_t mag;
    if (integer_parts(text, false, negative, mag, too_big) != 0)
        return cell_fault::malformed;
    if (too_big || mag > max_cntr_cell || (negative && mag != 0))
        return cell_fault::out_of_range;
    bits = mag;
    return cell_fault::none;
}

// FLOAT: finite texts must stay finite in single precision; the words inf,
// infinity and nan (which hold no digit) are still taken as what they say.
cell_fault float_cell(std::string_view text, std::uint32_t& bits)
{
    float f;
    bool beyond_range;
    if (parse_float(text, f, beyond_range) != 0)
        return beyond_range ? cell_fault::out_of_range : cell_fault::malformed;
    if (std::isinf(f) && has_digit(text))
        return cell_fault::out_of_range;
    std::memcpy(&bits, &f, sizeof bits);
    return cell_fault::none;
}

cell_fault text_cell_fault(std::size_t limit, std::string_view text)
{
    if (text.size() > limit)
        return cell_fault::too_long;
    if (text.find('\0') != std::string_view::npos)
        return cell_fault::nul_byte;
    return cell_fault::none;
}

std::string cell_fault_message(field_type type, std::string_view text, cell_fault fault, cell_part part)
{
    switch (fault) {
    case cell_fault::none:
        return {};
    case cell_fault::malformed:
        return "Decimal conversion unsuccesful.";
    case cell_fault::out_of_range: {
        field_type t = number_type_of(type, part);
        std::string shown(text.substr(0, max_quoted));
        if (text.size() > max_quoted)
            shown += "...";
        const char* name = t >= 0 && t < field_type_count ? type_names[t] : "?";
        return "Value " + shown + " does not fit " + name + " (" + range_of(t) + ").";
    }
    case cell_fault::too_long:
        return "String's size too big.";
    case cell_fault::nul_byte:
        return "Text cell holds a NUL byte.";
    case cell_fault::line_break:
        return "A cell cannot hold a tab or a line break.";
    }
    return {};
}

std::optional<std::string> cell_refusal(field_type type, std::string_view text, cell_part part)
{
    cell_fault fault;
    if (text.find_first_of("\t\r\n") != std::string_view::npos) {
        fault = cell_fault::line_break;
    } else if (part == cell_part::name || (part == cell_part::value && type == T_UNICODE)) {
        fault = text_cell_fault(max_unicode_text, text);
    } else if (part == cell_part::value && type == T_ASCF) {
        fault = text_cell_fault(max_ascf_text, text);
    } else {
        std::uint32_t bits;
        fault = number_cell(number_type_of(type, part), text, bits);
    }
    if (fault == cell_fault::none)
        return std::nullopt;
    return cell_fault_message(type, text, fault, part);
}

}  // namespace ddf
