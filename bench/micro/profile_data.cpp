// Sample files of the profiles (see profile_data.h).
#include "profile_data.h"

#include <memory>

#include "dat_file.h"
#include "dat_verify.h"
#include "profiles.h"

namespace micro {

// The span points into file, so it is valid only while this object lives and file is not resized.
std::span<const std::uint8_t> profile_data::records_bytes() const
{
    constexpr std::size_t count_word = 4;
    return std::span<const std::uint8_t>(file).subspan(count_word, file.size() - count_word - sizeof datgen::trailer);
}

const profile_data& profile(int index)
{
    // Filled on first use and kept until the process ends, so returned references stay valid.
    static std::unique_ptr<profile_data> cache[profile_count];
    // The remainder folds larger indexes back, 3 to 0; a negative index must not be passed.
    auto& slot = cache[index % profile_count];
    if (!slot) {
        slot = std::make_unique<profile_data>();
        slot->schema = *datgen::make_schema(datgen::profile_names()[static_cast<std::size_t>(index % profile_count)]);
        slot->file = datgen::make_dat(slot->schema, profile_bytes, 1);
        // The count word is little-endian: bytes 10 27 00 00 (hex) give 10000. The top byte is
        // made unsigned before its shift, since 0x80 or more would reach an int's sign bit.
        slot->records =
            slot->file[0] | slot->file[1] << 8 | slot->file[2] << 16 | static_cast<std::uint32_t>(slot->file[3]) << 24;
    }
    return *slot;
}

}  // namespace micro
