// Grouping of a record's fields into fixed-size blocks and single steps.
#include "record_plan.h"

#include <algorithm>

#include "field_elements.h"
#include "field_table.h"

namespace disasm {

using ddf::field_def;

void record_plan::build(const ddf::field_table_t& table)
{
    bool* consulted = consulted_;
    // Cleared first, so that building again keeps no marks from an earlier table.
    std::fill(consulted, consulted + ddf::max_fields, false);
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
        const element_kind kind = kind_of(f.type);
        std::uint32_t size = fixed_bytes(kind);
        // A field that varies in size, takes its count from the data or may be disabled ends the
        // block, as offsets behind it are unknown until it is read.
        if (size == 0 || f.fixed_count <= 0 || f.enbby_count != 0) {
            // Zero members is what tells the walkers that this is a single step.
            steps_[step_count_++] = {i, 0, 0, 0, kind};
            in_block = false;
            continue;
        }
        if (!in_block) {
            steps_[step_count_++] = {i, 0, member_count_, 0, kind};
            in_block = true;
        }
        plan_step& block = steps_[step_count_ - 1];
        std::uint32_t bytes = size * static_cast<std::uint32_t>(f.fixed_count);
        // The offset is the block's size so far: three UINT then two UCHAR give offsets 0 and 12
        // and a block of 14 bytes. Each field adds at most one member and one step, so max_fields
        // entries suffice for a table within that limit.
        members_[member_count_++] = {i, block.block_bytes, bytes, consulted[i]};
        block.block_bytes += bytes;
        ++block.members;
    }
}

}  // namespace disasm
