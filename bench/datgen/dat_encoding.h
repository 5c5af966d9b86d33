// Little-endian encoders for the DAT element forms, appending to a growing
// byte vector: fixed numbers, compact integers, ASCF (8-bit or UTF-16) and
// UNICODE strings. Choosing the values is left to the record generator.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace datgen {

inline constexpr std::uint32_t compact_max = 2097151;  // largest compact integer (21 bits)

class byte_out {
public:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void f32(float v);

    // The shortest form: one byte below 64, two below 8192, else three.
    // flag sets bit 7 of the first byte (ASCF: UTF-16 characters follow).
    // v above compact_max is clamped; callers keep lengths far below it.
    void compact(std::uint32_t v, bool flag = false);

    // 8-bit ASCF: the empty text is the single byte 0, any other text its
    // length plus one for the NUL, the bytes, then the NUL.
    void ascf8(std::string_view text);
    // UTF-16 ASCF: flag set, the length counts the terminating NUL unit.
    void ascf16(std::span<const std::uint16_t> units);
    // UNICODE: byte length, then the units, without a terminating NUL unit.
    void unicode(std::span<const std::uint16_t> units);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    void clear() { bytes_.clear(); }

private:
    std::vector<std::uint8_t> bytes_;
};

// Reads a compact integer at bytes[pos...]; returns its value and advances
// pos, or returns -1 (pos unchanged) when the bytes end inside it. The
// longest accepted form has three bytes, the third holding 8 value bits.
std::int32_t read_compact(std::span<const std::uint8_t> bytes, std::size_t& pos, bool* flag = nullptr,
                          int* length = nullptr);

}  // namespace datgen
