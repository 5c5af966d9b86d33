// The DAT file being written: the converters' buffered output with qxasm's
// temporary name and words. The record count is patched in at its start at
// the end, so a device or FIFO as output gets the whole file at the commit.
#pragma once

#include "buffered_output.h"

namespace qxasm {

using ddf::memory_buffer_size;
using ddf::out_buffer_size;

inline constexpr ddf::output_kind dat_output_kind = {".qxasm-", "output DAT file", "replace", true};

class dat_output : public ddf::buffered_output {
public:
    dat_output() : buffered_output(dat_output_kind) {}
};

}  // namespace qxasm
