// Whole-file generation (see dat_file.h). The count is known only at the end,
// so a FILE gets a placeholder that is patched, memory gets it in place.
#include "dat_file.h"

#include <algorithm>
#include <iterator>

#include "dat_encoding.h"
#include "dat_verify.h"
#include "record_gen.h"

namespace datgen {

namespace {

constexpr std::size_t count_bytes = 4;  // the record count word at offset 0

// Calls append(bytes) for the placeholder, every record and the trailer.
template <typename Append>
std::uint32_t generate(const schema& s, std::uint64_t target, std::uint64_t seed, Append append)
{
    const std::uint8_t placeholder[count_bytes] = {};
    append(placeholder, count_bytes);
    std::uint64_t written = count_bytes;
    std::uint32_t count = 0;
    record_generator gen(s, seed);
    byte_out record;
    for (;;) {
        record.clear();
        gen.next_record(record);
        if (count > 0 && written + record.size() + sizeof trailer > target)
            break;
        append(record.bytes().data(), record.size());
        written += record.size();
        ++count;
    }
    append(trailer, sizeof trailer);
    return count;
}

void put_count(std::uint8_t (&word)[count_bytes], std::uint32_t count)
{
    for (std::size_t k = 0; k < count_bytes; ++k)
        word[k] = static_cast<std::uint8_t>(count >> (8 * k));
}

}  // namespace

dat_summary write_dat_file(const schema& s, std::uint64_t target, std::uint64_t seed, std::FILE* out)
{
    dat_summary summary;
    bool ok = true;
    summary.records = generate(s, target, seed, [&](const std::uint8_t* bytes, std::size_t n) {
        ok = ok && std::fwrite(bytes, 1, n, out) == n;
        summary.bytes += n;
    });
    std::uint8_t word[count_bytes];
    put_count(word, summary.records);
    ok = ok && std::fseek(out, 0, SEEK_SET) == 0 && std::fwrite(word, 1, count_bytes, out) == count_bytes &&
         std::fflush(out) == 0;
    return ok ? summary : dat_summary{};
}

std::vector<std::uint8_t> make_dat(const schema& s, std::uint64_t target, std::uint64_t seed)
{
    std::vector<std::uint8_t> file;
    file.reserve(target + 4096);
    const std::uint32_t count = generate(s, target, seed, [&](const std::uint8_t* bytes, std::size_t n) {
        std::copy_n(bytes, n, std::back_inserter(file));
    });
    std::uint8_t word[count_bytes];
    put_count(word, count);
    std::copy(word, word + count_bytes, file.begin());
    return file;
}

}  // namespace datgen
