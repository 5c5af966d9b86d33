// Writes the decrypted sample DAT file for skills.ddf: the record count, a few
// skills that use every field of that definition (the bonus only at level 5),
// and the trailer that qxasm writes. The build encodes it with the qxencdec stand-in.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Skill {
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

const Skill kSkills[] = {
    {1, "Firebolt", 1, 2, 0xA0, 1.5f, {10, 5}, 0, "Hurls a bolt of fire.", {{4001, 2}}},
    {2, "Frost Nova", 5, -3, 0x1F, 12.0f, {40, 20, 8}, 250, "Freezes all foes nearby.", {{4002, 1}, {4007, 3}}},
    {3, "Mend", 2, 0, 0x0, 4.25f, {}, 0, "Heals a friend.", {}},
    {4, "Thunder Lance", 5, 7, 0xFFFFFFFF, 30.0f, {120}, 1200, "A spear of lightning.", {{4100, 5}}},
};

void u32(std::string& out, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

void ascf(std::string& out, const std::string& text)
{
    out.push_back(static_cast<char>(text.size() + 1));  // length counts the NUL; below 64: one byte
    out += text;
    out.push_back('\0');
}

void unicode(std::string& out, const std::string& text)
{
    u32(out, static_cast<std::uint32_t>(2 * text.size()));
    for (char c : text) {
        out.push_back(c);
        out.push_back('\0');
    }
}

std::uint32_t float_bits(float f)
{
    static_assert(sizeof(float) == 4);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    return bits;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: skills_dat <output_file>\n", stderr);
        return 2;
    }
    std::string out;
    u32(out, sizeof kSkills / sizeof kSkills[0]);
    for (const Skill& s : kSkills) {
        u32(out, s.id);
        ascf(out, s.name);
        out.push_back(static_cast<char>(s.level));
        out.push_back(static_cast<char>(s.element));
        u32(out, s.flags);
        u32(out, float_bits(s.cooldown));
        u32(out, static_cast<std::uint32_t>(s.costs.size()));
        for (std::uint32_t c : s.costs)
            u32(out, c);
        if (s.level == 5)
            u32(out, s.bonus);
        unicode(out, s.desc);
        u32(out, static_cast<std::uint32_t>(s.reagents.size()));
        for (const auto& [id, count] : s.reagents) {
            u32(out, static_cast<std::uint32_t>(id));
            u32(out, static_cast<std::uint32_t>(count));
        }
    }
    out += std::string("\x0C" "SafePackage\0", 13);  // the trailer qxasm writes, so a round trip is exact

    std::FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "skills_dat: cannot create '%s'\n", argv[1]);
        return 1;
    }
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(argv[1]);
        std::fprintf(stderr, "skills_dat: cannot write '%s'\n", argv[1]);
        return 1;
    }
    return 0;
}
