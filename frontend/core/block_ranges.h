// Passes over every block of a large table cut into consecutive ranges that
// run side by side (the model's counts, the journal's fingerprint): where the
// ranges fall, and how their works are run.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace quillory {

// Runs each work, all at once if it can, and returns when all have ended.
using RunAtOnce = std::function<void(const std::vector<std::function<void()>>& works)>;

// How many ranges `count` blocks are cut into when `parts` are asked for:
// at least one, and none empty but when there is no block.
inline std::size_t RangeCount(std::size_t count, std::size_t parts)
{
    return std::max<std::size_t>(1, std::min(parts, count));
}

// Calls work(k, first, last) for each of the RangeCount(count, parts) ranges
// [first, last) of [0, count), in order; through `run` when there is one and
// more than one range, else one after the other on this thread.
template <typename Work>
void RunInRanges(std::size_t count, std::size_t parts, const RunAtOnce& run, Work&& work)
{
    const std::size_t ranges = RangeCount(count, parts);
    std::vector<std::function<void()>> works;
    works.reserve(ranges);
    for (std::size_t k = 0; k < ranges; ++k)
        works.emplace_back(
            [&work, k, first = count * k / ranges, last = count * (k + 1) / ranges] { work(k, first, last); });
    if (run && ranges > 1)
        run(works);
    else
        for (const std::function<void()>& each : works)
            each();
}

}  // namespace quillory
