// The decrypted sample DAT files, the same bytes on every run: one for
// samples/weapons.ddf (any number of records) and one for samples/skills.ddf.
#pragma once

#include <cstdint>
#include <string>

namespace samplegen {

inline constexpr std::uint32_t default_weapon_records = 24;

// Records with every field kind, disabled and counted fields and all
// compact-integer widths, then the trailer.
std::string weapons_dat(std::uint32_t records);

// Four skills that use every field of skills.ddf (the bonus only at level 5),
// then the trailer.
std::string skills_dat();

}  // namespace samplegen
