// A record's fields grouped for fast walking: runs of fields that are always
// present with a fixed size (numbers with a fixed count and no ENBBY) become
// one block with one bounds check; every other field stays a step of its own.
// Built once per run after set-up by the conversion that owns it; both passes
// and their readers walk it.
#pragma once

#include <cstdint>
#include <span>

#include "field_elements.h"
#include "field_table.h"

namespace disasm {

struct plan_member {
    std::int32_t field;
    std::uint32_t offset;  // bytes from the start of the block
    std::uint32_t bytes;   // count * element size
    bool kept;             // read by the sizing pass too: the rules or the scan-error report may consult it
};

struct plan_step {
    std::int32_t field;          // the field of a single step; for a block its first field
    std::uint32_t block_bytes;   // 0 for a single step
    std::uint32_t first_member;  // block members: [first_member, first_member + members)
    std::uint16_t members;       // at most max_fields: the step stays 16 bytes
    element_kind kind;           // of a single step's field
};
static_assert(ddf::max_fields <= UINT16_MAX);

class record_plan {
public:
    // Builds the plan from the field table (soft limits and stores play no part).
    void build(const ddf::field_table_t& table);

    std::span<const plan_step> steps() const { return {steps_, step_count_}; }
    std::span<const plan_member> block_members(const plan_step& step) const
    {
        return {members_ + step.first_member, step.members};
    }

    // Whether the rules or the scan-error report may read the field's store.
    bool consulted(std::int32_t field) const { return field >= 0 && field < ddf::max_fields && consulted_[field]; }

private:
    bool consulted_[ddf::max_fields] = {};
    plan_step steps_[ddf::max_fields];
    plan_member members_[ddf::max_fields];
    std::uint32_t step_count_ = 0;
    std::uint32_t member_count_ = 0;
};

}  // namespace disasm
