// Find and replace over the document's cells: where a search from a place
// lands, forward and backward, with its wrap, and what a replacement writes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "find_replace.h"

namespace {

using quillory::FindMatch;
using quillory::FindQuery;

const quillory::LineList kTable = {"id\tname\tnote", "1\tFire\tfire bolt", "2\tIce\t",
                                   "3\tFIREWALL\t\xc4pfel \xe4pfel"};

struct FindCase {
    const char* name;
    FindQuery query;
    int block;
    int offset;
    bool backward;
    std::optional<FindMatch> expected;
};

class find_in_document : public ::testing::TestWithParam<FindCase> {};

TEST_P(find_in_document, FindsTheNextMatchInOneCell)
{
    quillory::TableDocument document;
    document.SetLines(kTable);
    const FindCase& c = GetParam();
    EXPECT_EQ(quillory::FindInDocument(document, c.query, 1, c.block, c.offset, c.backward), c.expected);
}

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
    EXPECT_EQ(quillory::ReplaceAll(document, {"fire"}, "ice", 1), 3);
    EXPECT_EQ(document.Bytes(), "id\tname\tnote\n1\tice\tice bolt\n2\tIce\t\n3\ticeWALL\t\xc4pfel \xe4pfel");
    document.Undo();
    EXPECT_EQ(document.Bytes(), "id\tname\tnote\n1\tFire\tfire bolt\n2\tIce\t\n3\tFIREWALL\t\xc4pfel \xe4pfel");
    int count = 0;
    EXPECT_EQ(quillory::ReplaceInBlock("fire\tfire fire", {"FIRE"}, "x", &count, 1), "fire\tx x");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(quillory::ReplaceInBlock("aaa", {"aa"}, "b", &count), "ba");  // matches do not overlap
    EXPECT_EQ(count, 3);
}

}  // namespace
