// Evaluation of ENBBY, CNTBY and SKIPIF against the value stores.
#include "field_rules.h"

#include <cstring>

#include "run.h"
#include "value_store.h"

namespace ddf {

namespace {

// Gives the sign of reference minus element. Callers pass the reference first, so a positive
// result means that the stored element is the smaller one.
template <typename T>
int order(T reference, T element)
{
    if (reference > element)
        return 1;
    if (reference < element)
        return -1;
    return 0;
}

// Copies four bytes whatever the field's type, so a numeric reference must have four readable
// bytes even for an 8-bit field.
std::uint32_t cell_of(const void* reference)
{
    std::uint32_t cell;
    std::memcpy(&cell, reference, sizeof cell);
    return cell;
}

}  // namespace

int compare_element(const field_def& f, std::int32_t j, const void* reference)
{
    switch (f.type) {
    case T_UINT:
    case T_HEX:
    case T_CNTR:
        return order(cell_of(reference), u32_store(f)[j]);
    case T_INT:
        return order(static_cast<std::int32_t>(cell_of(reference)), static_cast<std::int32_t>(u32_store(f)[j]));
    case T_UCHAR:
    case T_CHEX:
        // Only the low byte of the reference counts: 257 compares as 1 here, and 200 as -56 for
        // T_CHAR below.
        return order(static_cast<std::uint8_t>(cell_of(reference)), u8_store(f)[j]);
    case T_CHAR:
        return order(static_cast<std::int8_t>(cell_of(reference)), static_cast<std::int8_t>(u8_store(f)[j]));
    case T_FLOAT: {
        float ref, el;
        std::uint32_t bits = cell_of(reference);
        std::memcpy(&ref, &bits, sizeof ref);
        std::memcpy(&el, &u32_store(f)[j], sizeof el);
        return order(ref, el);  // NaN on either side compares neither way: 0
    }
    case T_UNICODE:
    case T_ASCF: {
        int c = std::strcmp(static_cast<const char*>(reference), string_store(f)[j].text);
        return (c > 0) - (c < 0);
    }
    default:
        return 0;
    }
}

// Writes 4 bytes, 1 byte or the text with its NUL, so dest must have room for the field's type.
void fetch_element(const field_def& f, std::int32_t j, void* dest)
{
    if (is_32bit_type(f.type)) {
        std::memcpy(dest, &u32_store(f)[j], 4);
    } else if (is_8bit_type(f.type)) {
        std::memcpy(dest, &u8_store(f)[j], 1);
    } else if (f.type == T_UNICODE || f.type == T_ASCF) {
        const char* text = string_store(f)[j].text;
        std::memcpy(dest, text, std::strlen(text) + 1);
    }
}

// Lists are alternatives, while the slots within one list must all match. Without any list the
// result is true.
bool enbby_unmet(run& r, const field_def& f)
{
    for (int k = 0; k < f.enbby_count; ++k) {
        const enbby_list& list = f.enbby[k];
        bool met = true;
        for (int s = 0; s < list.slot_count && met; ++s) {
            const enbby_slot& slot = list.slots[s];
            // Tests element 0 of the enabling field, whose value must therefore be in its store
            // already.
            met = compare_element(r.field_table.fields[slot.field], 0, &slot.value) == 0;
        }
        if (met)
            return false;
    }
    return true;
}

bool element_skipped(const field_def& f, std::int32_t j)
{
    for (int k = 0; k < f.skipif_count && k < max_skipif_entries; ++k) {
        const skipif_entry& e = f.skipif[k];
        if (e.lo_index > j || e.hi_index < j)
            continue;
        // Both bounds are inclusive: for 10 .. 20 an element of 15 gives -1 and then 1, so it is
        // skipped. A NaN element compares as 0 with both and is skipped too.
        if (compare_element(f, j, &e.lo_value) <= 0 && compare_element(f, j, &e.hi_value) >= 0)
            return true;
    }
    return false;
}

std::int32_t element_count(run& r, const field_def& f)
{
    if (f.fixed_count > 0)
        return f.fixed_count;
    // An 8-bit counter fills only one byte of the cell, so the others must start at zero.
    std::uint32_t cell = 0;
    fetch_element(r.field_table.fields[f.cntby], 0, &cell);
    return static_cast<std::int32_t>(cell);
}

std::int32_t element_count_checked(run& r, const field_def& f)
{
    std::int32_t n = element_count(r, f);
    // The unsigned comparison also catches negative counts: -1 becomes 4294967295. Fixed counts
    // pass unchecked.
    if (f.fixed_count <= 0 && static_cast<std::uint32_t>(n) > static_cast<std::uint32_t>(max_element_count)) {
        msg(r, "Counting field '%s' referenced by '%s' is inappropriate (%d).\n", r.field_table.fields[f.cntby].name,
            f.name, n);
        return -1;
    }
    return n;
}

}  // namespace ddf
