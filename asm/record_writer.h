// Writes one DAT record from the value stores the row decoder has just
// filled, and the trailer after the last record, with the writer's choices:
// shortest compact integers, 8-bit ASCF texts, UNICODE texts without a NUL.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dat_output.h"

namespace ddf {
struct run;
}  // namespace ddf

namespace qxasm {

// Every field in definition order: disabled fields get no bytes, the others
// their element count's elements. Relies on the checks of the row decoder
// (counts within the columns read, CNTR values within compact range).
void write_record(ddf::run& r, dat_output& out);

// The 13 trailer bytes that follow the last record.
void write_trailer(dat_output& out);

}  // namespace qxasm
