// The set-up of the value stores and the sizing pass: settles each field's
// default soft limits, then walks every record once to check that its bytes
// fit the definition and to raise SOFT, SOFTM and SOFTT to what the data needs.
// Decoding for the table is left to the conversion pass (dat_reader.h).
#pragma once

#include <cstdint>

#include "dat_input.h"
#include "record_plan.h"

namespace ddf {
struct run;
}  // namespace ddf

namespace disasm {

// Settles the unset soft limits, creates every field's value store and builds
// the plan of the run's records. The text buffers are taken from the pooler
// but not touched, so a store commits only the memory its records use. The
// table has passed the sanity check. Returns 0, or -1 after a message.
int setup_value_stores(ddf::run& r, record_plan& plan);

// Zeroes the stores that the field rules can consult (the fixed-size number
// fields and CNTR), so both passes meet every record with the same content.
void zero_rule_stores(ddf::run& r);

// Scans one record, raising reg_soft to the largest count a counting field
// delivered to an enabled field ("Record reg soft"; the caller starts it at
// 0 for the run). Returns 0, or -1 with the failing field's index in
// *failed_field after that step's message, if it has one.
int scan_record(ddf::run& r, dat_cursor& in, const record_plan& plan, std::int32_t* failed_field,
                std::int32_t& reg_soft);

}  // namespace disasm
