// Generated DAT bytes of each benchmark profile, made once per process and
// shared by the in-process benchmarks; the benchmark argument picks the profile.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "schema.h"

namespace micro {

inline constexpr std::uint64_t profile_bytes = 8'000'000;  // size of each profile's sample file
inline constexpr int profile_count = 3;                    // item, numeric, strings: arguments 0 to 2

struct profile_data {
    datgen::schema schema;
    std::vector<std::uint8_t> file;  // count word, records, trailer
    std::uint32_t records = 0;
    // The records alone: after the count word, before the trailer.
    std::span<const std::uint8_t> records_bytes() const;
};

const profile_data& profile(int index);

}  // namespace micro
