// The two character maps between DAT strings and the table's 8-bit text: the
// wide-character map (UTF-16 code unit to byte) and the byte map, which swaps
// tab, line feed and carriage return with the bytes 187, 172 and 171 and is
// its own inverse. Counting substitutions is left to the converters.
#pragma once

#include <array>
#include <cstdint>

namespace ddf {

// Both are made at compile time (char_maps.cpp) and never change.
extern const std::array<std::uint8_t, 65536> wide_map;
extern const std::array<std::uint8_t, 256> byte_map;

// Known code units: 0000-00FF, 2000-206F and 3000-303F; all others become '-'.
inline bool is_known_unit(std::uint16_t u)
{
    return u <= 0x00FF || (u >= 0x2000 && u <= 0x206F) || (u >= 0x3000 && u <= 0x303F);
}

}  // namespace ddf
