// Word-at-a-time byte tests for the assembler's hot loops: a 64-bit word is
// searched for given byte values with a few integer operations instead of
// eight compares.
#pragma once

#include <cstdint>

namespace qxasm {

constexpr std::uint64_t every_byte(std::uint8_t b)
{
    return 0x0101010101010101ull * b;
}

// High bit set in each byte of x that is zero. A borrow can only mark a byte
// above a zero byte, so "any byte zero" is exact, and so is the lowest mark.
constexpr std::uint64_t zero_bytes(std::uint64_t x)
{
    return (x - every_byte(1)) & ~x & every_byte(0x80);
}

// Marks (as zero_bytes) the bytes of w that equal b.
constexpr std::uint64_t bytes_equal(std::uint64_t w, std::uint8_t b)
{
    return zero_bytes(w ^ every_byte(b));
}

}  // namespace qxasm
