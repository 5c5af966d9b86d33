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
    // Each selected row as its block and the rectangle that selects it, in
    // one number: sorted, a block's rectangles come together, in order.
    std::vector<std::uint64_t> selected;
    const int rows = int(blocks.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const RowRange& range = ranges[i];
        if (!Selects(range))
            continue;
        for (int row = std::max(0, range.top); row <= std::min(range.bottom, rows - 1); ++row)
            if (blocks[std::size_t(row)] >= 0)
                selected.push_back(std::uint64_t(blocks[std::size_t(row)]) << 32 | std::uint64_t(i));
    }
    std::sort(selected.begin(), selected.end());
    RunSelection runs;
    for (std::size_t at = 0; at < selected.size();) {
        const int block = int(selected[at] >> 32);
        std::vector<ColumnSpan> spans;
        for (; at < selected.size() && int(selected[at] >> 32) == block; ++at) {
            const RowRange& range = ranges[std::size_t(selected[at] & 0xFFFFFFFFu)];
            spans.push_back({range.left, range.right});
        }
        AddRun(runs, block, block, std::move(spans));
    }
    return runs;
}

}  // namespace quillory
