// datgen: writes a seeded, reproducible DAT file of a benchmark profile and
// its definition, or verifies a DAT file against a profile's layout.
//   datgen gen <profile> <bytes>[k|M|G] <out.dat> <out.ddf> [seed]
//   datgen verify <profile> <in.dat>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dat_file.h"
#include "dat_verify.h"
#include "profiles.h"

namespace {

constexpr std::uint64_t default_seed = 20240601;
constexpr std::size_t output_buffer_bytes = 1 << 20;  // stdio buffer of the DAT output

void usage()
{
    std::fputs("usage: datgen gen <profile> <bytes>[k|M|G] <out.dat> <out.ddf> [seed]\n"
               "       datgen verify <profile> <in.dat>\n"
               "profiles: item, numeric, strings; sizes are decimal (10M = 10000000 bytes)\n",
               stderr);
}

// "10M" -> 10000000. Returns 0 when the text is not a size.
std::uint64_t parse_size(const char* text)
{
    char* end = nullptr;
    // strtoull reports overflow through errno and never clears it, so an old error would make a
    // good size fail.
    errno = 0;
    const unsigned long long n = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text)
        return 0;
    std::uint64_t scale = 1;
    if (*end == 'k' || *end == 'K')
        scale = 1000;
    else if (*end == 'M')
        scale = 1000 * 1000;
    else if (*end == 'G')
        scale = 1000 * 1000 * 1000;
    else if (*end != '\0')
        return 0;
    // A suffix must be the last character, so "10Mb" is refused. Without a suffix *end is the NUL
    // and end[1] would lie past the text, hence the scale test first.
    if (scale != 1 && end[1] != '\0')
        return 0;
    return n * scale;
}

bool write_text(const char* path, const std::string& text)
{
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::fprintf(stderr, "datgen: cannot create '%s': %s\n", path, std::strerror(errno));
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so the file is closed even after a short write. It also flushes, so an
    // error on the last buffered bytes shows up here.
    return std::fclose(f) == 0 && ok;
}

int generate(const datgen::schema& s, std::uint64_t target, const char* dat_path, const char* ddf_path,
             std::uint64_t seed)
{
    // The definition comes first: if it cannot be written, no DAT file is created or truncated.
    if (!write_text(ddf_path, datgen::ddf_text(s)))
        return 1;
    std::FILE* out = std::fopen(dat_path, "wb");
    if (!out) {
        std::fprintf(stderr, "datgen: cannot create '%s': %s\n", dat_path, std::strerror(errno));
        return 1;
    }
    // Must outlive the stream, which uses it until fclose; setvbuf in turn has to come before the
    // first write.
    std::vector<char> buffer(output_buffer_bytes);
    std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
    const datgen::dat_summary summary = datgen::write_dat_file(s, target, seed, out);
    // fclose runs whatever write_dat_file returned. A good file has at least one record, so bytes
    // == 0 can only be its error result, and the division below never has a zero divisor.
    if (std::fclose(out) != 0 || summary.bytes == 0) {
        std::fprintf(stderr, "datgen: write error on '%s'\n", dat_path);
        return 1;
    }
    // The average leaves out the 4-byte count and the 13-byte trailer: 1017 bytes with 10 records
    // show 100.0.
    std::printf("%s: %u records, %llu bytes, %.1f bytes a record, %d columns, seed %llu\n", s.profile.c_str(),
                summary.records, static_cast<unsigned long long>(summary.bytes),
                static_cast<double>(summary.bytes - 4 - sizeof datgen::trailer) / summary.records,
                datgen::column_count(s), static_cast<unsigned long long>(seed));
    return 0;
}

int verify(const datgen::schema& s, const char* dat_path)
{
    std::FILE* in = std::fopen(dat_path, "rb");
    if (!in) {
        std::fprintf(stderr, "datgen: cannot open '%s': %s\n", dat_path, std::strerror(errno));
        return 1;
    }
    // The verifier takes one contiguous span, so the whole file is held in memory.
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[1 << 16];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;)
        bytes.insert(bytes.end(), block, block + n);
    std::fclose(in);
    const datgen::verify_result r = datgen::verify_dat(s, bytes);
    if (!r.ok) {
        std::fprintf(stderr, "datgen: '%s' is not a valid %s file: %s\n", dat_path, s.profile.c_str(), r.error.c_str());
        return 1;
    }
    // The string share counts the NULs of ASCF texts but no length fields.
    std::printf("%s: valid %s file, %u records, %zu bytes (%.1f%% string data), longest record %u bytes\n", dat_path,
                s.profile.c_str(), r.records, bytes.size(),
                bytes.empty() ? 0.0 : 100.0 * static_cast<double>(r.string_bytes) / static_cast<double>(bytes.size()),
                r.longest_record);
    return 0;
}

}  // namespace

// Exit status 2 stands for a bad command line, 1 for a failure while generating or verifying, 0
// for success.
int main(int argc, char** argv)
{
    if (argc < 4) {
        usage();
        return 2;
    }
    const std::string command = argv[1];
    const auto s = datgen::make_schema(argv[2]);
    if (!s) {
        std::fprintf(stderr, "datgen: unknown profile '%s'\n", argv[2]);
        usage();
        return 2;
    }
    // Argument counts are matched exactly: a known command with missing or extra arguments falls
    // through to the usage text at the end.
    if (command == "verify" && argc == 4)
        return verify(*s, argv[3]);
    if (command == "gen" && (argc == 6 || argc == 7)) {
        const std::uint64_t target = parse_size(argv[3]);
        if (target == 0) {
            std::fprintf(stderr, "datgen: bad size '%s'\n", argv[3]);
            return 2;
        }
        std::uint64_t seed = default_seed;
        if (argc == 7)
            seed = std::strtoull(argv[6], nullptr, 10);
        return generate(*s, target, argv[4], argv[5], seed);
    }
    usage();
    return 2;
}
