// Encoding and decoding of the stand-in format: header layout, the keystream
// (xorshift32 seeded from the version digits) and the FNV-1a checksum.
#include <array>
#include <cstring>

#include "stand_in_format.h"

namespace qxencdec {

namespace {

constexpr std::array<std::string_view, 9> kVersions = {"414", "413", "412", "411", "111", "120", "121", "211", "212"};

// Offsets inside the header.
constexpr std::size_t kVersionAt = 8;    // 3 ASCII digits and a NUL
constexpr std::size_t kLengthAt = 12;    // 32-bit little-endian payload length
constexpr std::size_t kChecksumAt = 16;  // 32-bit little-endian checksum of the plain payload

void put_u32(std::string& out, std::size_t at, std::uint32_t value)
{
    for (std::size_t k = 0; k < 4; ++k)
        out[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

// The caller guarantees at + 4 <= bytes.size().
std::uint32_t get_u32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
    return value;
}

// XORs the bytes with the version's keystream; applying it twice restores them.
void apply_keystream(std::string_view version, std::string& bytes)
{
    std::uint32_t state = 2166136261u;
    for (char c : version)
        state = (state ^ static_cast<unsigned char>(c)) * 16777619u;
    if (state == 0)
        state = 1;  // xorshift never leaves zero
    for (char& c : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = static_cast<char>(static_cast<unsigned char>(c) ^ (state & 0xFF));
    }
}

}  // namespace

bool is_known_version(std::string_view version)
{
    for (std::string_view known : kVersions)
        if (version == known)
            return true;
    return false;
}

std::uint32_t checksum(std::string_view bytes)
{
    std::uint32_t hash = 2166136261u;
    for (char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

std::string encode(std::string_view version, std::string_view plain)
{
    std::string out(kHeaderSize, '\0');
    std::memcpy(out.data(), kMagic.data(), kMagic.size());  // 8 bytes into 20
    std::string_view digits = version.substr(0, 3);         // the field holds 3 digits and a NUL
    std::memcpy(out.data() + kVersionAt, digits.data(), digits.size());
    put_u32(out, kLengthAt, static_cast<std::uint32_t>(plain.size()));
    put_u32(out, kChecksumAt, checksum(plain));
    std::string payload(plain);
    apply_keystream(version, payload);
    return out + payload;
}

std::optional<decoded> decode(std::string_view file, decode_error& why)
{
    why = decode_error::no_header;
    if (file.size() < kHeaderSize || file.substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    std::string_view version_field = file.substr(kVersionAt, 4);
    std::string_view version = version_field.substr(0, 3);
    if (version_field[3] != '\0' || !is_known_version(version)) {
        why = decode_error::unknown_version;
        return std::nullopt;
    }
    if (get_u32(file, kLengthAt) != file.size() - kHeaderSize) {
        why = decode_error::bad_length;
        return std::nullopt;
    }
    decoded result{std::string(version), std::string(file.substr(kHeaderSize))};
    apply_keystream(version, result.plain);
    if (checksum(result.plain) != get_u32(file, kChecksumAt)) {
        why = decode_error::bad_checksum;
        return std::nullopt;
    }
    why = decode_error::none;
    return result;
}

}  // namespace qxencdec
