// Texts that look like a game table's: words and sentences, resource paths,
// mesh and texture names, seasoned with the characters a charset allows
// beyond ASCII. Lengths are in characters (bytes or UTF-16 units).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rng.h"
#include "schema.h"

namespace datgen {

// True when a text of charset cs may hold the character (a byte for the 8-bit
// sets, a code unit for the 16-bit ones).
bool unit_allowed(charset cs, std::uint16_t unit);

// A text of gen.lo to gen.hi characters (or empty, gen.zero_percent of the
// time) in gen.style, every character allowed by gen.cs.
std::string text8(rng& r, const value_gen& gen);
std::vector<std::uint16_t> text16(rng& r, const value_gen& gen);

}  // namespace datgen
