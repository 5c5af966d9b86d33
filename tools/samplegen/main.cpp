// samplegen: writes a decrypted sample DAT file, the same bytes on every run,
// ending in the trailer that qxasm also writes so a round trip gives the file
// back exactly.
//   samplegen <output.dat> [records]   the weapons sample (samples/weapons.ddf)
//   samplegen --skills <output.dat>    the skills sample (samples/skills.ddf)
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "samples.h"

namespace {

constexpr std::uint32_t max_records = 10000000;  // keeps a mistyped count from filling the disk

int parse_count(const char* text, std::uint32_t& count)
{
    std::string_view s(text);
    auto r = std::from_chars(s.data(), s.data() + s.size(), count);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || count > max_records)
        return -1;
    return 0;
}

int write_file(const char* path, const std::string& bytes)
{
    std::FILE* out = std::fopen(path, "wb");
    if (!out) {
        std::fprintf(stderr, "samplegen: cannot open '%s'.\n", path);
        return 1;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !ok) {
        std::fprintf(stderr, "samplegen: cannot write '%s'.\n", path);
        std::remove(path);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--skills") == 0)
        return write_file(argv[2], samplegen::skills_dat());
    if (argc < 2 || argc > 3 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: samplegen <output.dat> [records]\n"
                             "       samplegen --skills <output.dat>\n");
        return 2;
    }
    std::uint32_t count = samplegen::default_weapon_records;
    if (argc == 3 && parse_count(argv[2], count) != 0) {
        std::fprintf(stderr, "samplegen: the record count must be a number from 0 to %u.\n", max_records);
        return 2;
    }
    return write_file(argv[1], samplegen::weapons_dat(count));
}
