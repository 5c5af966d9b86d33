// Find and replace over the document's cells: where a search from a place
// lands, forward and backward, with its wrap, and what a replacement writes.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "find_replace.h"

namespace {

using quillory::FindMatch;
using quillory::FindQuery;

// The searches in find_in_document and the first replacement test run over this table, whose block
// 0 is the header row. A FindMatch gives block, column, offset and length, and the offset counts
// from the start of the block, not of the cell: in block 1 Fire is at 2 and the second fire at 7.
// A change to a cell shifts the expected offsets of the cells after it.
const quillory::LineList kTable = {"id\tname\tnote", "1\tFire\tfire bolt", "2\tIce\t",
                                   "3\tFIREWALL\t\xc4pfel \xe4pfel"};

struct FindCase {
    const char* name;
    FindQuery query;
    int block;
    int offset;
    // A backward search takes only a match that begins before the start offset: from block 3,
    // offset 2 it passes over FIREWALL at 2 and lands on block 1, offset 7.
    bool backward;
    std::optional<FindMatch> expected;
};

class find_in_document : public ::testing::TestWithParam<FindCase> {};

TEST_P(find_in_document, FindsTheNextMatchInOneCell)
{
    quillory::TableDocument document;
    document.SetLines(kTable);
    const FindCase& c = GetParam();
    // The 1 after the query is the first block to search, which keeps the header out even when the
    // search wraps.
    EXPECT_EQ(quillory::FindInDocument(document, c.query, 1, c.block, c.offset, c.backward), c.expected);
}

// In the WholeCell case the start lies past Fire, and neither "fire bolt" nor FIREWALL is a whole
// match, so the search goes round and ends in the block it began in.
INSTANTIATE_TEST_SUITE_P(
    Queries, find_in_document,
    ::testing::Values(FindCase{"CaseFolded", {"fire"}, 1, 0, false, FindMatch{1, 1, 2, 4}},
                      FindCase{"FromAfterTheFirst", {"fire"}, 1, 3, false, FindMatch{1, 2, 7, 4}},
                      FindCase{"NextRow", {"fire"}, 1, 8, false, FindMatch{3, 1, 2, 4}},
                      FindCase{"WrapsToTheFirst", {"fire"}, 3, 3, false, FindMatch{1, 1, 2, 4}},
                      FindCase{"Backward", {"fire"}, 3, 2, true, FindMatch{1, 2, 7, 4}},
                      FindCase{"BackwardWraps", {"fire"}, 1, 2, true, FindMatch{3, 1, 2, 4}},
                      FindCase{"MatchCase", {"FIRE", true}, 1, 0, false, FindMatch{3, 1, 2, 4}},
                      FindCase{"WholeCell", {"fire", false, true}, 1, 3, false, FindMatch{1, 1, 2, 4}},
                      FindCase{"OneColumn", {"fire", false, false, 2}, 3, 0, false, FindMatch{1, 2, 7, 4}},
                      // Latin-1 capitals fold to their small letters.
                      FindCase{"Latin1Fold", {"\xe4pfel"}, 3, 0, false, FindMatch{3, 2, 11, 5}},
                      FindCase{"Latin1Exact", {"\xe4pfel", true}, 3, 0, false, FindMatch{3, 2, 17, 5}},
                      // The header is not searched from block 1; a match never spans a tab.
                      FindCase{"HeaderSkipped", {"name"}, 1, 0, false, std::nullopt},
                      FindCase{"NoMatchAcrossTabs", {"1\tF"}, 1, 0, false, std::nullopt},
                      FindCase{"Empty", {""}, 1, 0, false, std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(find_in_document, ReplaceWritesEveryMatchAsOneStep)
{
    quillory::TableDocument document;
    document.SetLines(kTable);
    // Matching ignores case but the replacement goes in as written, so FIREWALL becomes iceWALL.
    // The three matches lie in two rows, and the single Undo below must bring back both.
    EXPECT_EQ(quillory::ReplaceAll(document, {"fire"}, "ice", 1), 3);
    EXPECT_EQ(document.Bytes(), "id\tname\tnote\n1\tice\tice bolt\n2\tIce\t\n3\ticeWALL\t\xc4pfel \xe4pfel");
    document.Undo();
    EXPECT_EQ(document.Bytes(), "id\tname\tnote\n1\tFire\tfire bolt\n2\tIce\t\n3\tFIREWALL\t\xc4pfel \xe4pfel");
    int count = 0;
    EXPECT_EQ(quillory::ReplaceInBlock("fire\tfire fire", {"FIRE"}, "x", &count, 1), "fire\tx x");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(quillory::ReplaceInBlock("aaa", {"aa"}, "b", &count), "ba");  // matches do not overlap
    // ReplaceInBlock adds to the counter instead of setting it: 2 from the call before and 1 from
    // this one.
    EXPECT_EQ(count, 3);
}

}  // namespace

namespace {

// Runs of digits, replaced by "<run>" with the replacement's '#' standing for the run.
class DigitRuns : public quillory::CellPattern {
public:
    std::vector<std::pair<int, int>> Matches(std::string_view cell) const override
    {
        std::vector<std::pair<int, int>> found;
        for (std::size_t at = 0; at < cell.size();) {
            std::size_t end = at;
            while (end < cell.size() && cell[end] >= '0' && cell[end] <= '9')
                ++end;
            if (end > at)
                found.emplace_back(int(at), int(end - at));
            at = end > at ? end : at + 1;
        }
        return found;
    }
    std::string Replace(std::string_view cell, const std::string& replacement, int* count) const override
    {
        std::string out(cell);
        const auto found = Matches(cell);
        // Works from the last match to the first, so that a replacement of another length leaves
        // the offsets still to come valid. With "[#]", "1a2" becomes "1a[2]" and then "[1]a[2]".
        for (auto match = found.rbegin(); match != found.rend(); ++match) {
            std::string with = replacement;
            // Takes the run from the untouched cell. Only the first '#' is filled in, and a
            // replacement without one goes in as it is.
            if (const std::size_t hash = with.find('#'); hash != std::string::npos)
                with.replace(hash, 1, cell.substr(std::size_t(match->first), std::size_t(match->second)));
            out.replace(std::size_t(match->first), std::size_t(match->second), with);
            ++*count;
        }
        return out;
    }
};

TEST(find_with_a_pattern, MatchesAndReplacesCellByCell)
{
    quillory::TableDocument document;
    document.SetLines({"h\tx", "a1\tb22", "c\td", "33\t4"});
    quillory::FindQuery query;
    query.pattern = std::make_shared<DigitRuns>();
    // In the blocks as a sorted view lists them: 3 before 1.
    const auto first = quillory::FindInBlocks(document, query, {3, 2, 1}, 0, 0, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (FindMatch{3, 0, 0, 2}));
    // The start is a place in the list, not a block number: 2 means block 1. Its last run begins
    // at offset 4, before 5, so the search wraps to block 3.
    const auto wrapped = quillory::FindInBlocks(document, query, {3, 2, 1}, 2, 5, false);
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(*wrapped, (FindMatch{3, 0, 0, 2}));
    query.column = 1;
    EXPECT_EQ(quillory::ReplaceAllInBlocks(document, query, "<#>", {1, 3}), 2);
    EXPECT_EQ(document.Bytes(), "h\tx\na1\tb<22>\nc\td\n33\t<4>");
    document.Undo();
    // -1 stands for all columns, which adds the runs 1 and 33 of the first column and makes four.
    query.column = -1;
    EXPECT_EQ(quillory::ReplaceAll(document, query, "<#>", 1), 4);
    EXPECT_EQ(document.Bytes(), "h\tx\na<1>\tb<22>\nc\td\n<33>\t<4>");
}

}  // namespace
