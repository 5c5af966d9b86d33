// The skills sample: a handful of hand-written records for samples/skills.ddf.
#include <cstdint>
#include <utility>
#include <vector>

#include "dat_writer.h"
#include "samples.h"

namespace samplegen {

namespace {

// skills_dat writes the fields in the order they are declared here and puts a count before costs
// and reagents.
struct skill {
    std::uint32_t id;
    const char* name;  // ASCII, fewer than 63 characters: a one-byte ASCF length
    std::uint8_t level;
    std::int8_t element;
    std::uint32_t flags;
    float cooldown;
    std::vector<std::uint32_t> costs;
    std::uint32_t bonus;  // written only when level is 5
    const char* desc;     // ASCII; stored as UTF-16LE
    std::vector<std::pair<std::int32_t, std::int32_t>> reagents;
};

// Skills 2 and 4 have level 5 and so carry a bonus; the 0 in the others never reaches the file.
// Mend has no costs or reagents, so each of those lists is written as a zero count alone.
const skill skills[] = {
    {1, "Firebolt", 1, 2, 0xA0, 1.5f, {10, 5}, 0, "Hurls a bolt of fire.", {{4001, 2}}},
    {2, "Frost Nova", 5, -3, 0x1F, 12.0f, {40, 20, 8}, 250, "Freezes all foes nearby.", {{4002, 1}, {4007, 3}}},
    {3, "Mend", 2, 0, 0x0, 4.25f, {}, 0, "Heals a friend.", {}},
    {4, "Thunder Lance", 5, 7, 0xFFFFFFFF, 30.0f, {120}, 1200, "A spear of lightning.", {{4100, 5}}},
};

}  // namespace

std::string skills_dat()
{
    dat_writer w;
    w.u32(sizeof skills / sizeof skills[0]);
    for (const skill& s : skills) {
        w.u32(s.id);
        w.ascf(s.name);
        w.u8(s.level);
        // The cast keeps the bit pattern: -3 is stored as the byte 0xFD.
        w.u8(static_cast<std::uint8_t>(s.element));
        w.u32(s.flags);
        w.f32(s.cooldown);
        w.u32(static_cast<std::uint32_t>(s.costs.size()));
        for (std::uint32_t c : s.costs)
            w.u32(c);
        // No marker replaces a missing bonus, so the level byte written earlier is what tells a
        // reader whether these four bytes follow.
        if (s.level == 5)
            w.u32(s.bonus);
        w.unicode(s.desc);
        w.u32(static_cast<std::uint32_t>(s.reagents.size()));
        for (const auto& [id, count] : s.reagents) {
            w.u32(static_cast<std::uint32_t>(id));
            w.u32(static_cast<std::uint32_t>(count));
        }
    }
    w.trailer();
    return w.bytes;
}

}  // namespace samplegen
