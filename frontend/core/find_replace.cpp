// The search runs on the document's bytes with a Latin-1 case fold, so a
// large table is searched without converting its text.
#include "find_replace.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "table_chars.h"

namespace quillory {

namespace {

// Neither side is folded beforehand, so both bytes are folded at each comparison; a case-sensitive
// search compares the raw bytes.
bool Same(char a, char b, bool fold)
{
    if (!fold)
        return a == b;
    return FoldLatin1(a) == FoldLatin1(b);
}

// Offsets in `cell` where the query's text starts, matches not overlapping.
std::vector<int> MatchesInCell(std::string_view cell, const FindQuery& query)
{
    std::vector<int> found;
    const std::string& needle = query.text;
    const std::size_t n = needle.size();
    const bool fold = !query.case_sensitive;
    // An empty needle has to leave here: with n == 0 every position would match and `at += n`
    // would never advance. For a whole-cell query the sizes must be equal, which leaves the loop
    // below just one position to try, 0.
    if (n == 0 || n > cell.size() || (query.whole_cell && n != cell.size()))
        return found;
    for (std::size_t at = 0; at + n <= cell.size();) {
        std::size_t i = 0;
        while (i < n && Same(cell[at + i], needle[i], fold))
            ++i;
        if (i == n) {
            found.push_back(int(at));
            // Skipping the whole match keeps matches apart: "aa" in "aaaa" is found at 0 and 2,
            // not at 1, and "aaa" holds it once.
            at += n;
        } else {
            ++at;
        }
    }
    return found;
}

// Every match of one block, in order.
std::vector<FindMatch> MatchesInBlock(std::string_view text, int block, const FindQuery& query)
{
    std::vector<FindMatch> found;
    std::size_t start = 0;
    for (int cell = 0;; ++cell) {
        // Without a further tab, find gives npos and min turns it into the block's size, so the
        // last cell ends there. Empty cells count too: "a\t" has cell 0 "a" and cell 1, empty,
        // starting at 2.
        const std::size_t end = std::min(text.find('\t', start), text.size());
        if (query.column < 0 || query.column == cell) {
            const std::string_view content = std::string_view(text).substr(start, end - start);
            if (query.pattern) {
                // The pattern sees only the cell, so its offsets count from the cell's start;
                // adding `start` makes them offsets in the block.
                for (const auto& [offset, length] : query.pattern->Matches(content))
                    found.push_back({block, cell, int(start) + offset, length});
            } else {
                for (int offset : MatchesInCell(content, query))
                    found.push_back({block, cell, int(start) + offset, int(query.text.size())});
            }
        }
        if (end >= text.size())
            break;
        start = end + 1;
    }
    return found;
}

}  // namespace

namespace {

// One round over `count` blocks in the order of block_at(0 .. count - 1),
// starting and ending with the one at `position`.
template <typename BlockAt>
std::optional<FindMatch> FindInRound(const TableDocument& document, const FindQuery& query, int count, int position,
                                     int offset, bool backward, BlockAt block_at)
{
    // With no blocks, the clamp would get an upper bound below its lower one and the remainder
    // would divide by zero.
    if ((query.text.empty() && !query.pattern) || count <= 0)
        return std::nullopt;
    position = std::clamp(position, 0, count - 1);
    // Runs count + 1 times, so the starting block is visited twice: first for the matches on the
    // near side of `offset`, last for the rest. With three blocks and position 1, forward visits
    // 1, 2, 0, 1 and backward 1, 0, 2, 1.
    for (int step = 0; step <= count; ++step) {
        const int shift = backward ? -step : step;
        // The remainder of a negative number is negative in C++, hence the second one: position 0,
        // one step back, count 3 gives -1, then 2.
        const int at = block_at(((position + shift) % count + count) % count);
        const std::vector<FindMatch> found = MatchesInBlock(document.Block(at), at, query);
        if (backward) {
            // Walks the matches from the last to the first, as the nearest one before `offset` is
            // wanted. One starting exactly at `offset` is returned only when the round comes back
            // to this block.
            for (auto match = found.rbegin(); match != found.rend(); ++match)
                if (step > 0 || match->offset < offset)
                    if (step < count || match->offset >= offset)
                        return *match;
        } else {
            for (const FindMatch& match : found)
                if (step > 0 || match.offset >= offset)
                    if (step < count || match.offset < offset)
                        return match;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<FindMatch> FindInDocument(const TableDocument& document, const FindQuery& query, int first_block,
                                        int block, int offset, bool backward)
{
    const int lines = document.LineCount();
    if (first_block < 0 || lines <= first_block)
        return std::nullopt;
    // FindInRound counts from 0, so the block goes in relative to first_block and the lambda adds
    // it back. A block before first_block becomes negative and is clamped to the first one.
    return FindInRound(document, query, lines - first_block, block - first_block, offset, backward,
                       [first_block](int i) { return first_block + i; });
}

std::optional<FindMatch> FindInBlocks(const TableDocument& document, const FindQuery& query,
                                      const std::vector<int>& blocks, int position, int offset, bool backward)
{
    const int lines = document.LineCount();
    // One number outside the document ends the whole search with nothing, as FindInRound hands the
    // numbers to document.Block unchecked.
    for (int block : blocks)
        if (block < 0 || block >= lines)
            return std::nullopt;
    return FindInRound(document, query, int(blocks.size()), position, offset, backward,
                       [&blocks](int i) { return blocks[std::size_t(i)]; });
}

std::string ReplaceInBlock(std::string_view block, const FindQuery& query, const std::string& replacement, int* count,
                           int only_cell)
{
    if (query.pattern) {
        // Cell by cell: what replaces a match depends on what it captured.
        std::string result;
        std::size_t start = 0;
        for (int cell = 0;; ++cell) {
            const std::size_t end = std::min(block.find('\t', start), block.size());
            const std::string_view content = std::string_view(block).substr(start, end - start);
            if ((query.column < 0 || query.column == cell) && (only_cell < 0 || only_cell == cell))
                result += query.pattern->Replace(content, replacement, count);
            else
                result += content;
            if (end >= block.size())
                break;
            // Puts back the tab that divided the cells, so the cells passed over keep their bytes
            // and place.
            result += '\t';
            start = end + 1;
        }
        return result;
    }
    std::string result;
    std::size_t copied = 0;
    // Offsets refer to the unchanged block, and `copied` marks how much of it is used up.
    // Replacing "a" by "x" in "a\tbab" matches at 0 and 3: "x", then "\tb" and "x", then the tail
    // "b" give "x\tbxb". Block number 0 is only a filler here.
    for (const FindMatch& match : MatchesInBlock(block, 0, query)) {
        if (only_cell >= 0 && match.cell != only_cell)
            continue;
        result.append(block, copied, std::size_t(match.offset) - copied);
        result += replacement;
        copied = std::size_t(match.offset + match.length);
        ++*count;
    }
    result.append(block, copied, std::string::npos);
    return result;
}

namespace {

// Adds the change that replaces every match in block, when it has one.
void ReplaceIntoChanges(const TableDocument& document, const FindQuery& query, const std::string& replacement,
                        int block, int* count, std::vector<TableDocument::Change>& changes)
{
    const int before = *count;
    std::string replaced = ReplaceInBlock(document.Block(block), query, replacement, count);
    // Goes by the count, not the text, so a match replaced by an identical text still makes a
    // change.
    if (*count != before)
        changes.push_back({block, {std::string(document.Block(block))}, {std::move(replaced)}});
}

}  // namespace

int ReplaceAll(TableDocument& document, const FindQuery& query, const std::string& replacement, int first_block,
               TableDocument::Origin origin)
{
    int count = 0;
    std::vector<TableDocument::Change> changes;
    for (int block = std::max(0, first_block); block < document.LineCount(); ++block) {
        ReplaceIntoChanges(document, query, replacement, block, &count, changes);
    }
    // The document is edited only after the loop, so every block is read in its old state and all
    // changes go in as one call.
    document.Edit(std::move(changes), origin);
    return count;
}

int ReplaceAllInBlocks(TableDocument& document, const FindQuery& query, const std::string& replacement,
                       const std::vector<int>& blocks, TableDocument::Origin origin)
{
    int count = 0;
    std::vector<TableDocument::Change> changes;
    // Numbers outside the document are skipped here, while FindInBlocks gives up on them. A block
    // listed twice is counted twice and gives two changes made from the same old text.
    for (int block : blocks) {
        if (block < 0 || block >= document.LineCount())
            continue;
        ReplaceIntoChanges(document, query, replacement, block, &count, changes);
    }
    document.Edit(std::move(changes), origin);
    return count;
}

}  // namespace quillory
