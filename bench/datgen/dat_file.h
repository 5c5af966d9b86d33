// A whole generated DAT file: the record count, as many whole records as fit
// in the target size with the trailer, and the trailer. Streams to a FILE or
// builds in memory; both give the same bytes for the same arguments.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "schema.h"

namespace datgen {

struct dat_summary {
    std::uint32_t records = 0;
    std::uint64_t bytes = 0;
};

// At least one record is written even when it alone exceeds target bytes.
// Returns records = 0 and bytes = 0 on a write error.
dat_summary write_dat_file(const schema& s, std::uint64_t target, std::uint64_t seed, std::FILE* out);

std::vector<std::uint8_t> make_dat(const schema& s, std::uint64_t target, std::uint64_t seed);

}  // namespace datgen
