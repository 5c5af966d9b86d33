// The weapons sample: pseudo-random records for samples/weapons.ddf from a
// fixed seed, so every run gives the same bytes.
#include <cstdint>
#include <string>

#include "dat_writer.h"
#include "samples.h"

namespace samplegen {

namespace {

// Deterministic numbers: a 32-bit linear congruential generator.
struct lcg {
    std::uint32_t state;
    std::uint32_t next()
    {
        // Unsigned arithmetic wraps modulo 2^32. The low eight bits are dropped because they
        // repeat with short periods in such a generator, which leaves results from 0 to 16777215.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    std::uint32_t below(std::uint32_t n) { return next() % n; }
};

const char* const names[] = {"Short Sword", "Long Bow", "Great Axe", "Dagger", "War Hammer",
                             "Spear",       "Crossbow", "Halberd",   "Rapier", "Club"};
const char* const materials[] = {"iron", "steel", "oak", "mithril", "bronze"};
const char* const meshes[] = {"sword.mesh", "bow.mesh", "axe.mesh", "hilt.mesh"};
const char* const textures[] = {"metal.tex", "wood.tex", "leather.tex", "gem.tex", "rust.tex"};

void write_record(dat_writer& w, lcg& rng, std::uint32_t i)
{
    const char* name = names[i % 10];
    // Each draw advances the shared state, so adding, removing or moving one changes the values
    // drawn after it.
    const char* material = materials[rng.below(5)];
    std::uint32_t grade = rng.below(5);
    // In the default 24 records the fixed 5 falls on records 3, 10 and 17, which make no draw
    // here.
    std::uint32_t set_count = i % 7 == 3 ? 5 : rng.below(4);  // a few need more than 3 columns

    w.u32(1000 + i);
    w.ascf(i % 11 == 10 ? "" : std::string(material) + " " + name);
    w.u32(grade);
    for (int k = 0; k < 4; ++k)
        w.u8(rng.below(256));
    w.u32(set_count);
    for (std::uint32_t k = 0; k < set_count; ++k)
        w.u32(500 + rng.below(100));
    // Nothing in the bytes marks a skipped value; grade and set_count, both already written,
    // decide it.
    if ((grade == 2 && set_count == 0) || grade == 3)
        w.u32(rng.below(1000));
    w.f32(static_cast<float>(rng.below(400)) / 8.0f);  // eighths: exact in the table's six decimals
    // The subtraction is signed, giving -100 to 99, and the outer cast keeps two's complement: -1
    // becomes 0xFFFFFFFF.
    for (int k = 0; k < 8; ++k)
        w.u32(static_cast<std::uint32_t>(static_cast<std::int32_t>(rng.below(200)) - 100));
    std::uint32_t mesh_count = rng.below(3);
    w.u32(mesh_count);
    for (std::uint32_t k = 0; k < mesh_count; ++k)
        w.unicode(meshes[rng.below(4)]);
    std::uint32_t tex_count = rng.below(5);
    w.u32(tex_count);
    for (std::uint32_t k = 0; k < tex_count; ++k)
        w.unicode(textures[rng.below(5)]);
    std::uint32_t pairs = rng.below(4);
    w.u32(pairs);
    for (std::uint32_t k = 0; k < pairs; ++k) {
        w.u32(7000 + rng.below(50));
        w.u32(1 + rng.below(20));
    }
    // Values on both sides of each width change in compact: 63 takes one byte, 64 and 8191 two,
    // 8192 three. 2097151 is 2^21 - 1, the most three bytes hold (6 + 7 + 8 bits).
    const std::uint32_t extras[] = {0, 63, 64, 8191, 8192, 2097151};
    w.compact(extras[i % 6] + (i % 6 == 0 ? rng.below(60) : 0));
    std::string desc =
        i % 5 == 4 ? std::string() : "A " + std::string(material) + " weapon, grade " + std::to_string(grade) + ".";
    w.unicode(desc);
}

}  // namespace

std::string weapons_dat(std::uint32_t records)
{
    dat_writer w;
    // One generator runs through all records, so a shorter sample's records are also the first
    // records of a longer one.
    lcg rng{20261222u};
    w.u32(records);
    for (std::uint32_t i = 0; i < records; ++i)
        write_record(w, rng, i);
    w.trailer();
    return w.bytes;
}

}  // namespace samplegen
