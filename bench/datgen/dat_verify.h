// Walks a DAT file by a generator schema and checks it against the encoding
// and against what a table round trip can carry back: shortest compact
// integers, 8-bit ASCF with its NUL, allowed characters, counts within the
// soft limits, floats that six decimals show exactly, and the trailer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "schema.h"

namespace datgen {

inline constexpr std::uint8_t trailer[13] = {0x0C, 0x53, 0x61, 0x66, 0x65, 0x50, 0x61,
                                             0x63, 0x6B, 0x61, 0x67, 0x65, 0x00};
inline constexpr int max_unicode_chars = 511;  // longest UNICODE text the assembler takes back
inline constexpr int max_ascf_chars = 65535;   // longest ASCF text the assembler takes back

// How much of a field's variable shape the file exercises.
struct field_coverage {
    std::int64_t min_count = INT64_MAX;  // elements, over the records that hold the field
    std::int64_t max_count = -1;
    std::uint32_t disabled = 0;          // records in which ENBBY left the field out
    std::int64_t min_inner = INT64_MAX;  // MTX names in one list, MAT pairs
    std::int64_t max_inner = -1;
};

struct verify_result {
    bool ok = false;
    std::string error;  // first problem found: record, field and what is wrong
    std::uint32_t records = 0;
    std::uint64_t string_bytes = 0;  // bytes of all ASCF, UNICODE and MTX-name data
    std::uint32_t longest_record = 0;
    std::vector<field_coverage> coverage;  // one per field of the schema
};

verify_result verify_dat(const schema& s, std::span<const std::uint8_t> file);

}  // namespace datgen
