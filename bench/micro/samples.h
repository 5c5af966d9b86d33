// Value samples for the micro-benchmarks, drawn like the item and numeric
// profiles draw them (many zeros, small counts, log-spread magnitudes, floats
// in steps of 1/64), and the table cells they become.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace micro {

inline constexpr std::size_t sample_count = 4096;  // values per benchmark iteration

std::vector<std::uint32_t> sample_u32(std::uint64_t seed);
std::vector<std::int32_t> sample_i32(std::uint64_t seed);
std::vector<float> sample_float(std::uint64_t seed);

// The cells the disassembler writes for them: "%u", "%d", "%X", "%.6f".
std::vector<std::string> cells_u32(const std::vector<std::uint32_t>& v);
std::vector<std::string> cells_i32(const std::vector<std::int32_t>& v);
std::vector<std::string> cells_hex(const std::vector<std::uint32_t>& v);
std::vector<std::string> cells_float(const std::vector<float>& v);

// Total bytes of a set of cells, for throughput figures.
std::size_t total_bytes(const std::vector<std::string>& cells);

}  // namespace micro
