// The two character maps between DAT strings and the table's 8-bit text: the
// wide-character map (UTF-16 code unit to byte) and the byte map, which swaps
// tab, line feed and carriage return with the bytes 187, 172 and 171 and is
// its own inverse. Counting substitutions is left to the converters.
#pragma once

#include <cstdint>

namespace ddf {

extern std::uint8_t wide_map[65536];
extern std::uint8_t byte_map[256];

// Builds wide_map; then build_byte_map builds byte_map. Each is idempotent.
void build_wide_map();
void build_byte_map();

// Known code units: 0000-00FF, 2000-206F and 3000-303F; all others become '-'.
inline bool is_known_unit(std::uint16_t u)
{
    return u <= 0x00FF || (u >= 0x2000 && u <= 0x206F) || (u >= 0x3000 && u <= 0x303F);
}

}  // namespace ddf
