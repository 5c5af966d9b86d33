// Cells are found by counting tabs from the start of the row each time they
// are asked for; nothing is kept between calls.
#include "table_cells.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillory {

namespace {

std::string QuotedCell(std::string_view cell)
{
    if (cell.find('"') == std::string_view::npos)
        return std::string(cell);
    std::string quoted = "\"";
    for (char c : cell) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

}  // namespace

std::string UnquotedCell(std::string_view field)
{
    if (field.size() < 2 || field.front() != '"' || field.back() != '"')
        return std::string(field);
    const std::string_view inner = field.substr(1, field.size() - 2);
    std::string cell;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '"') {
            if (i + 1 >= inner.size() || inner[i + 1] != '"')
                return std::string(field);
            ++i;
        }
        cell += inner[i];
    }
    return cell;
}

std::optional<std::string_view> CellOf(std::string_view row, int column)
{
    if (column < 0)
        return std::nullopt;
    std::size_t start = 0;
    for (int i = 0; i < column; ++i) {
        const std::size_t tab = row.find('\t', start);
        if (tab == std::string_view::npos)
            return std::nullopt;
        start = tab + 1;
    }
    const std::size_t end = row.find('\t', start);
    return row.substr(start, end == std::string_view::npos ? row.size() - start : end - start);
}

int CellCount(std::string_view row)
{
    // Every row of a new or cleared table is counted: sixteen bytes at a
    // time where the processor has SSE2 (every x86-64 one), eight otherwise.
#if defined(__SSE2__)
    // Each tab adds 1 to its byte of `ones`, summed every 255 blocks, before
    // a byte could overflow.
    constexpr std::size_t kBlocksPerSum = 255;
    const __m128i tab = _mm_set1_epi8('\t');
    std::size_t tabs = 0;
    std::size_t at = 0;
    while (at + 16 <= row.size()) {
        __m128i ones = _mm_setzero_si128();
        for (std::size_t blocks = 0; blocks < kBlocksPerSum && at + 16 <= row.size(); ++blocks, at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row.data() + at));
            ones = _mm_sub_epi8(ones, _mm_cmpeq_epi8(bytes, tab));  // a match is -1
        }
        // The sixteen byte counts added into the two halves.
        const __m128i sums = _mm_sad_epu8(ones, _mm_setzero_si128());
        tabs += std::size_t(_mm_cvtsi128_si32(sums)) + std::size_t(_mm_extract_epi16(sums, 4));
    }
#else
    // Each tab leaves a 1 in its byte of `ones`, which is summed every 255
    // words, before a byte could overflow.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FFULL;
    constexpr std::size_t kWordsPerSum = 255;
    std::size_t tabs = 0;
    std::size_t at = 0;
    while (at + 8 <= row.size()) {
        std::uint64_t ones = 0;
        for (std::size_t words = 0; words < kWordsPerSum && at + 8 <= row.size(); ++words, at += 8) {
            std::uint64_t word;
            std::memcpy(&word, row.data() + at, 8);
            const std::uint64_t zero_if_tab = word ^ (kOnes * '\t');
            // The high bit of each byte that was a tab, and of no other (no carry crosses a byte).
            const std::uint64_t tab_bits = ~(((zero_if_tab & kLow7) + kLow7) | zero_if_tab | kLow7);
            ones += tab_bits >> 7;
        }
        // Bytes to 16-bit sums, then the four sums added in the top 16 bits.
        const std::uint64_t pairs = (ones & kLowBytes) + ((ones >> 8) & kLowBytes);
        tabs += std::size_t((pairs * 0x0001000100010001ULL) >> 48);
    }
#endif
    tabs += std::size_t(std::count(row.begin() + std::ptrdiff_t(at), row.end(), '\t'));
    return int(tabs) + 1;
}

std::string WithCell(std::string_view row, int column, std::string_view text)
{
    std::string result(row);
    for (int cells = CellCount(result); cells <= column; ++cells)
        result += '\t';
    std::size_t start = 0;
    for (int i = 0; i < column; ++i)
        start = result.find('\t', start) + 1;
    const std::size_t end = std::min(result.find('\t', start), result.size());
    result.replace(start, end - start, text);
    return result;
}

CellBlock ParseCellBlock(std::string_view text)
{
    CellBlock block;
    if (text.empty())
        return block;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        std::vector<std::string>& cells = block.emplace_back();
        const std::string_view row = text.substr(start, end - start);
        for (std::size_t cell = 0;;) {
            const std::size_t tab = std::min(row.find('\t', cell), row.size());
            cells.push_back(UnquotedCell(row.substr(cell, tab - cell)));
            if (tab == row.size())
                break;
            cell = tab + 1;
        }
        if (end == text.size())
            break;
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (start == text.size())
            break;  // the final break ends the last row
    }
    return block;
}

std::string FormatCellBlock(const CellBlock& block)
{
    std::string text;
    for (std::size_t r = 0; r < block.size(); ++r) {
        if (r > 0)
            text += '\n';
        for (std::size_t c = 0; c < block[r].size(); ++c) {
            if (c > 0)
                text += '\t';
            text += QuotedCell(block[r][c]);
        }
    }
    if (block.size() > 1)
        text += '\n';
    return text;
}

int BlockWidth(const CellBlock& block)
{
    std::size_t width = 0;
    for (const auto& row : block)
        width = std::max(width, row.size());
    return int(width);
}

}  // namespace quillory
