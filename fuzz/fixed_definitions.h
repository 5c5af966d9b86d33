// The few definitions under which the converter fuzz targets read their
// inputs. Kept fixed and small, so that every input exercises the converters
// and not the allocator: together they use all twelve types, counted fields,
// ENBBY lists, SKIPIF entries, ORD and every setting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

struct fixed_definition {
    const char* name;
    const char* text;
    // The table goes back into a DAT file unchanged: default FS and count
    // columns, no ORD that reorders, SKIPIF only where 0 is skipped too and
    // never on a field that enables or counts another. A FLOAT bound must lie
    // where "%.6f" is exact (2^24 and beyond): a value just outside a bound
    // such as 0.5 is written as the bound and would come back inside it.
    bool round_trip;
    // RECCNT is OFF: a DAT file written from any number of rows reads back.
    bool count_word;
};

inline constexpr std::size_t fixed_definition_count = 4;
extern const fixed_definition fixed_definitions[fixed_definition_count];

// The definition chosen by an input's first byte (its low two bits).
const fixed_definition& definition_for(std::uint8_t selector);

// The path of the definition's file in the scratch directory; written on
// first use.
const std::string& definition_path(const fixed_definition& d);

}  // namespace fuzz
