// In saved order a rectangle is already a run of blocks: the rectangles'
// edges cut the blocks into pieces, each selected by the same rectangles.
// A sorted or filtered view scatters its rows over the document, so their
// blocks are sorted first; blocks one after another selected alike join.
#include "selection_runs.h"

#include <algorithm>
#include <cstdint>

namespace quillory {

namespace {

// Appends blocks `first` to `last` with `spans` to `runs`, joined to the
// last run when it ends just before and has the same spans.
void AddRun(RunSelection& runs, int first, int last, std::vector<ColumnSpan> spans)
{
    if (!runs.empty() && runs.back().last + 1 == first && runs.back().spans == spans)
        runs.back().last = last;
    else
        runs.push_back({first, last, std::move(spans)});
}

bool Selects(const RowRange& range)
{
    return range.top <= range.bottom && range.left <= range.right;
}

}  // namespace

RunSelection RunsOfRows(std::span<const RowRange> ranges, int first_block)
{
    // Each rectangle starts at its first block and stops after its last: the
    // blocks between two such edges are selected by the same rectangles.
    std::vector<long long> edges;
    for (const RowRange& range : ranges)
        if (Selects(range)) {
            edges.push_back((long long)range.top + first_block);
            edges.push_back((long long)range.bottom + first_block + 1);
        }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    RunSelection runs;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const long long first = edges[i];
        std::vector<ColumnSpan> spans;
        for (const RowRange& range : ranges)
            if (Selects(range) && range.top + first_block <= first && first <= (long long)range.bottom + first_block)
                spans.push_back({range.left, range.right});
        if (!spans.empty())
            AddRun(runs, int(first), int(edges[i + 1] - 1), std::move(spans));
    }
    return runs;
}

RunSelection RunsOfShownRows(std::span<const RowRange> ranges, const std::vector<int>& blocks)
{
    // The selected rows' blocks sorted, each with the rectangles that select
    // it in their order: a few rows are sorted as pairs of block and
    // rectangle; many (a selected table of millions of rows) are counted
    // into their blocks, which takes one pass instead of a sort.
    constexpr std::size_t kCountedFrom = 1 << 16;  // selected rows
    const int rows = int(blocks.size());
    std::size_t selected = 0;
    int last_block = -1;
    const auto each_row = [&](auto&& take) {
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            const RowRange& range = ranges[i];
            if (!Selects(range))
                continue;
            for (int row = std::max(0, range.top); row <= std::min(range.bottom, rows - 1); ++row)
                if (const int block = blocks[std::size_t(row)]; block >= 0)
                    take(block, std::uint32_t(i));
        }
    };
    each_row([&](int block, std::uint32_t) {
        ++selected;
        last_block = std::max(last_block, block);
    });

    RunSelection runs;
    std::vector<ColumnSpan> spans;  // the block's, made anew for each block but kept only for a new run
    const auto add_block = [&](int block) {
        if (!runs.empty() && runs.back().last + 1 == block && runs.back().spans == spans)
            runs.back().last = block;
        else
            runs.push_back({block, block, spans});
        spans.clear();
    };
    if (selected < kCountedFrom) {
        std::vector<std::uint64_t> pairs;
        pairs.reserve(selected);
        each_row([&](int block, std::uint32_t range) { pairs.push_back(std::uint64_t(block) << 32 | range); });
        std::sort(pairs.begin(), pairs.end());
        for (std::size_t at = 0; at < pairs.size();) {
            const int block = int(pairs[at] >> 32);
            for (; at < pairs.size() && int(pairs[at] >> 32) == block; ++at) {
                const RowRange& range = ranges[std::size_t(pairs[at] & 0xFFFFFFFFu)];
                spans.push_back({range.left, range.right});
            }
            add_block(block);
        }
        return runs;
    }
    // ends[b]: where block b's rectangles end in `which` (they begin where block b - 1's end).
    std::vector<std::uint32_t> ends(std::size_t(last_block) + 1, 0);
    each_row([&](int block, std::uint32_t) { ++ends[std::size_t(block)]; });
    std::uint32_t total = 0;
    for (std::uint32_t& end : ends) {
        total += end;
        end = total - end;  // for now: where the block's rectangles begin
    }
    std::vector<std::uint32_t> which(selected);
    each_row([&](int block, std::uint32_t range) { which[ends[std::size_t(block)]++] = range; });
    std::uint32_t begin = 0;
    for (std::size_t block = 0; block < ends.size(); ++block) {
        if (begin == ends[block])
            continue;
        for (std::uint32_t at = begin; at < ends[block]; ++at)
            spans.push_back({ranges[which[at]].left, ranges[which[at]].right});
        begin = ends[block];
        add_block(int(block));
    }
    return runs;
}

}  // namespace quillory
