// The file format of the qxencdec stand-in: a 20-byte header (magic, header
// version, payload length, checksum of the plain bytes) followed by the
// payload XOR-ed with a keystream derived from the version. Reversible and
// checkable, and it protects nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qxencdec {

inline constexpr std::string_view kMagic = "QXSI-ENC";  // 8 bytes at offset 0
inline constexpr std::size_t kHeaderSize = 20;          // bytes before the payload
inline constexpr std::size_t kMaxPayload = 0x7FFFFFFF;  // bytes; the length is a 32-bit field

// The nine header versions the front end offers.
bool is_known_version(std::string_view version);

// The encoded file for `plain` under `version` (one of the nine).
std::string encode(std::string_view version, std::string_view plain);

struct decoded {
    std::string version;  // the header version the file names
    std::string plain;    // the payload as it was before encoding
};

// Why a file does not decode; `none` when it does.
enum class decode_error { none, no_header, unknown_version, bad_length, bad_checksum };

// Decodes a file written by encode(); on failure returns nothing and says why.
std::optional<decoded> decode(std::string_view file, decode_error& why);

// FNV-1a over the bytes, the checksum stored in the header.
std::uint32_t checksum(std::string_view bytes);

}  // namespace qxencdec
