// The search runs on the document's bytes with a Latin-1 case fold, so a
// large table is searched without converting its text.
#include "find_replace.h"

#include <QChar>

#include <array>
#include <string_view>
#include <vector>

namespace {

// Finds and replaces Latin-1 text inside the tab-separated cells of a document's blocks. The query
// becomes a Needle, MatchesInBlock() splits a block at its tabs, and MatchesInCell() compares
// bytes, through a case table built once on first use. FindInDocument() walks the blocks in a
// circle to one match; ReplaceAll() has ReplaceInBlock() rewrite each block and hands the changed
// ones to the document in one edit. A query that gives no needle matches nothing.
const std::array<unsigned char, 256>& Fold()
{
    static const std::array<unsigned char, 256> fold = [] {
        std::array<unsigned char, 256> table{};
        for (int c = 0; c < 256; ++c) {
            const char16_t lower = QChar(char16_t(c)).toLower().unicode();
            table[std::size_t(c)] = lower <= 0xFF ? static_cast<unsigned char>(lower) : static_cast<unsigned char>(c);
        }
        return table;
    }();
    return fold;
}

struct Needle {
    std::string bytes;
    bool fold;
};

bool Same(char a, char b, bool fold)
{
    if (!fold)
        return a == b;
    const auto& table = Fold();
    // Cast to unsigned char, since a plain char may be signed and 0xC4 would then index the table
    // at -60.
    return table[static_cast<unsigned char>(a)] == table[static_cast<unsigned char>(b)];
}

// Offsets in `cell` where the needle starts.
std::vector<int> MatchesInCell(std::string_view cell, const Needle& needle, bool wholeCell)
{
    std::vector<int> found;
    const std::size_t n = needle.bytes.size();
    // An empty needle would match without moving `at` on, and the loop below would not end.
    if (n == 0 || n > cell.size())
        return found;
    if (wholeCell && n != cell.size())
        return found;
    for (std::size_t at = 0; at + n <= cell.size();) {
        std::size_t i = 0;
        while (i < n && Same(cell[at + i], needle.bytes[i], needle.fold))
            ++i;
        if (i == n) {
            found.push_back(int(at));
            // Matches do not overlap: "aa" in "aaaaa" is found at 0 and 2. ReplaceInBlock() relies
            // on this when it copies the text between them.
            at += n;
        } else {
            ++at;
        }
    }
    return found;
}

// Every match of one block, in order.
std::vector<FindMatch> MatchesInBlock(const std::string& text, int block, const FindQuery& query, const Needle& needle)
{
    std::vector<FindMatch> found;
    std::size_t start = 0;
    for (int cell = 0;; ++cell) {
        // The last cell has no tab after it, so npos is cut to the end of the text; a tab at the
        // very end still leaves one empty cell behind it.
        const std::size_t end = std::min(text.find('\t', start), text.size());
        if (query.column < 0 || query.column == cell)
            for (int offset : MatchesInCell(std::string_view(text).substr(start, end - start), needle, query.wholeCell))
                found.push_back({block, cell, int(start) + offset, int(needle.bytes.size())});
        if (end >= text.size())
            break;
        start = end + 1;
    }
    return found;
}

std::optional<Needle> MakeNeedle(const FindQuery& query)
{
    if (query.text.isEmpty())
        return std::nullopt;
    for (QChar c : query.text)
        if (c.unicode() > 0xFF)
            return std::nullopt;  // the table holds no such character
    return Needle{query.text.toLatin1().toStdString(), !query.caseSensitive};
}

}  // namespace

std::optional<FindMatch> FindInDocument(const TableDocument& document, const FindQuery& query, int firstBlock,
                                        int block, int offset, bool backward)
{
    const auto needle = MakeNeedle(query);
    const int lines = document.lineCount();
    if (!needle || lines <= firstBlock)
        return std::nullopt;
    block = std::clamp(block, firstBlock, lines - 1);
    const int count = lines - firstBlock;
    // One round over every block, starting and ending with the starting block.
    for (int step = 0; step <= count; ++step) {
        const int shift = backward ? -step : step;
        // count is added because % keeps the sign. With firstBlock 1, 5 lines and block 1, one
        // step back gives (-1 % 4 + 4) % 4 = 3, so block 4.
        const int at = firstBlock + ((block - firstBlock + shift) % count + count) % count;
        const std::vector<FindMatch> found = MatchesInBlock(document.block(at), at, query, *needle);
        if (backward) {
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

std::string ReplaceInBlock(const std::string& block, const FindQuery& query, const std::string& replacement, int* count,
                           int onlyCell)
{
    const auto needle = MakeNeedle(query);
    if (!needle)
        return block;
    std::string result;
    std::size_t copied = 0;
    for (const FindMatch& match : MatchesInBlock(block, 0, query, *needle)) {
        if (onlyCell >= 0 && match.cell != onlyCell)
            continue;
        // With "ab" replaced by "x" in "ab\tab", the match at 3 first copies the tab from 2,
        // giving "x\tx". Offsets are those of the old block, so inserted text is not searched
        // again.
        result.append(block, copied, std::size_t(match.offset) - copied);
        result += replacement;
        copied = std::size_t(match.offset + match.length);
        ++*count;
    }
    result.append(block, copied, std::string::npos);
    return result;
}

int ReplaceAll(TableDocument& document, const FindQuery& query, const std::string& replacement, int firstBlock)
{
    int count = 0;
    // Changes are only collected while the loop runs, so block numbers and texts stay those of the
    // unedited document.
    std::vector<TableDocument::Change> changes;
    for (int block = firstBlock; block < document.lineCount(); ++block) {
        const int before = count;
        std::string replaced = ReplaceInBlock(document.block(block), query, replacement, &count);
        if (count != before)
            changes.push_back({block, {document.block(block)}, {std::move(replaced)}});
    }
    document.edit(std::move(changes), TableDocument::Origin::Table);
    return count;
}
