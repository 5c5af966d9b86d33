// Grouping of a record's fields into fixed-size blocks and single steps.
#include "record_plan.h"

#include "field_table.h"
#include "value_store.h"

namespace disasm {

namespace {

using ddf::field_def;

// Bytes of one element of a fixed-size type, else 0 (CNTR and the strings
// and lists vary in size).
std::uint32_t fixed_element_size(ddf::field_type t)
{
    if (ddf::is_8bit_type(t))
        return 1;
    if (ddf::is_32bit_type(t) && t != ddf::T_CNTR)
        return 4;
    return 0;
}

}  // namespace

void record_plan::build(const ddf::field_table_t& table)
{
    bool consulted[ddf::max_fields] = {};
    for (std::int32_t i = 0; i < table.count; ++i) {
        const field_def& f = table.fields[i];
        if (f.cntby >= 0 && f.cntby < ddf::max_fields)
            consulted[f.cntby] = true;
        for (std::int32_t k = 0; k < f.enbby_count && k < ddf::max_enbby_lists; ++k) {
            for (std::int32_t s = 0; s < f.enbby[k].slot_count && s < ddf::max_enbby_slots; ++s) {
                std::int32_t e = f.enbby[k].slots[s].field;
                if (e >= 0 && e < ddf::max_fields)
                    consulted[e] = true;
            }
        }
    }
    if (table.count > 1)
        consulted[1] = true;  // the scan-error report shows its first word

    step_count_ = 0;
    member_count_ = 0;
    bool in_block = false;
    for (std::int32_t i = 0; i < table.count; ++i) {
        const field_def& f = table.fields[i];
        std::uint32_t size = fixed_element_size(f.type);
        if (size == 0 || f.fixed_count <= 0 || f.enbby_count != 0) {
            steps_[step_count_++] = {i, 0, 0, 0};
            in_block = false;
            continue;
        }
        if (!in_block) {
            steps_[step_count_++] = {i, 0, member_count_, 0};
            in_block = true;
        }
        plan_step& block = steps_[step_count_ - 1];
        std::uint32_t bytes = size * static_cast<std::uint32_t>(f.fixed_count);
        members_[member_count_++] = {i, block.block_bytes, bytes, consulted[i]};
        block.block_bytes += bytes;
        ++block.members;
    }
}

}  // namespace disasm
