// samplegen: writes a decrypted sample DAT file for samples/weapons.ddf, the
// same bytes on every run: the record count, the records (with every field
// kind, disabled and counted fields, all compact-integer widths) and the
// trailer that qxasm also writes, so a round trip gives the file back exactly.
//   samplegen <output.dat> [records]
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::uint32_t default_records = 24;
constexpr std::uint32_t max_records = 10000000;  // keeps a mistyped count from filling the disk
// The ASCF value that qxasm writes after the last record (13 bytes with its
// length byte and NUL); game files and their readers rely on these bytes.
constexpr std::string_view trailer = "SafePackage";

// Deterministic numbers: a 32-bit linear congruential generator.
struct lcg {
    std::uint32_t state;
    std::uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    std::uint32_t below(std::uint32_t n) { return next() % n; }
};

struct dat_writer {
    std::string bytes;

    void u8(unsigned v) { bytes.push_back(static_cast<char>(v & 0xFF)); }
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(v >> (8 * i));
    }
    void f32(float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    // Shortest form, flag clear: below 64 one byte, below 8192 two, else three.
    void compact(std::uint32_t v)
    {
        if (v < 64) {
            u8(v);
        } else if (v < 8192) {
            u8((v & 0x3F) | 0x40);
            u8(v >> 6);
        } else {
            u8((v & 0x3F) | 0x40);
            u8(((v >> 6) & 0x7F) | 0x80);
            u8(v >> 13);
        }
    }
    // 8-bit text with its NUL counted in the length; the empty text is one 0.
    void ascf(std::string_view text)
    {
        if (text.empty()) {
            u8(0);
            return;
        }
        compact(static_cast<std::uint32_t>(text.size() + 1));
        bytes.append(text);
        u8(0);
    }
    // Latin-1 text as UTF-16LE units, no NUL.
    void unicode(std::string_view text)
    {
        u32(static_cast<std::uint32_t>(2 * text.size()));
        for (char c : text) {
            u8(static_cast<unsigned char>(c));
            u8(0);
        }
    }
};

const char* const names[] = {"Short Sword", "Long Bow", "Great Axe", "Dagger", "War Hammer",
                             "Spear",       "Crossbow", "Halberd",   "Rapier", "Club"};
const char* const materials[] = {"iron", "steel", "oak", "mithril", "bronze"};
const char* const meshes[] = {"sword.mesh", "bow.mesh", "axe.mesh", "hilt.mesh"};
const char* const textures[] = {"metal.tex", "wood.tex", "leather.tex", "gem.tex", "rust.tex"};

void write_record(dat_writer& w, lcg& rng, std::uint32_t i)
{
    const char* name = names[i % 10];
    const char* material = materials[rng.below(5)];
    std::uint32_t grade = rng.below(5);
    std::uint32_t set_count = i % 7 == 3 ? 5 : rng.below(4);  // a few need more than 3 columns

    w.u32(1000 + i);
    w.ascf(i % 11 == 10 ? "" : std::string(material) + " " + name);
    w.u32(grade);
    for (int k = 0; k < 4; ++k)
        w.u8(rng.below(256));
    w.u32(set_count);
    for (std::uint32_t k = 0; k < set_count; ++k)
        w.u32(500 + rng.below(100));
    if ((grade == 2 && set_count == 0) || grade == 3)
        w.u32(rng.below(1000));
    w.f32(static_cast<float>(rng.below(400)) / 8.0f);  // eighths: exact in the table's six decimals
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
    const std::uint32_t extras[] = {0, 63, 64, 8191, 8192, 2097151};
    w.compact(extras[i % 6] + (i % 6 == 0 ? rng.below(60) : 0));
    std::string desc =
        i % 5 == 4 ? std::string() : "A " + std::string(material) + " weapon, grade " + std::to_string(grade) + ".";
    w.unicode(desc);
}

int parse_count(const char* text, std::uint32_t& count)
{
    std::string_view s(text);
    auto r = std::from_chars(s.data(), s.data() + s.size(), count);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || count > max_records)
        return -1;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: samplegen <output.dat> [records]\n");
        return 2;
    }
    std::uint32_t count = default_records;
    if (argc == 3 && parse_count(argv[2], count) != 0) {
        std::fprintf(stderr, "samplegen: the record count must be a number from 0 to %u.\n", max_records);
        return 2;
    }
    dat_writer w;
    lcg rng{20261222u};
    w.u32(count);
    for (std::uint32_t i = 0; i < count; ++i)
        write_record(w, rng, i);
    w.ascf(trailer);

    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::fprintf(stderr, "samplegen: cannot open '%s'.\n", argv[1]);
        return 1;
    }
    bool ok = std::fwrite(w.bytes.data(), 1, w.bytes.size(), out) == w.bytes.size();
    if (std::fclose(out) != 0 || !ok) {
        std::fprintf(stderr, "samplegen: cannot write '%s'.\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
