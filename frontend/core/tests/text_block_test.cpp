// Block texts in shared chunks: what a block shows stays what was written for
// as long as any block on its chunk lives, whoever made it and whatever was
// copied, moved or dropped since.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "text_block.h"

namespace {

using quillory::BlockList;
using quillory::TextBlock;

// Texts of many sizes: empty, short, one that takes storage of its own, and
// enough of them to fill several chunks.
std::vector<std::string> ManyTexts()
{
    std::vector<std::string> texts = {"", "a", std::string(300000, 'L'), ""};
    for (int k = 0; k < 20000; ++k)
        texts.push_back(std::to_string(k) + std::string(std::size_t(k % 211), char('a' + k % 26)));
    return texts;
}

TEST(text_blocks, PackedTextsOutliveTheirPacker)
{
    const std::vector<std::string> texts = ManyTexts();
    BlockList blocks;
    {
        quillory::BlockPacker packer;
        for (const std::string& text : texts)
            blocks.push_back(packer.Add(text));
    }
    EXPECT_EQ(quillory::BlockTexts(blocks), texts);
    // Told how much is to come, the same.
    EXPECT_EQ(quillory::BlockTexts(quillory::PackedBlocks(texts)), texts);
    // Dropping most blocks leaves the others' texts as they were.
    BlockList kept;
    std::vector<std::string> kept_texts;
    for (std::size_t i = 0; i < blocks.size(); i += 97) {
        kept.push_back(blocks[i]);
        kept_texts.push_back(texts[i]);
    }
    blocks.clear();
    EXPECT_EQ(quillory::BlockTexts(kept), kept_texts);
}

TEST(text_blocks, CopiesShareMovesTakeAndAssignmentsKeepTheText)
{
    quillory::BlockPacker packer;
    TextBlock a = packer.Add("alpha");
    TextBlock b = packer.Add("beta");
    TextBlock copy = a;
    EXPECT_TRUE(copy.SharesText(a));
    EXPECT_TRUE(copy == a);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(TextBlock("alpha") == a);  // equal texts in other storage
    EXPECT_FALSE(TextBlock("alpha").SharesText(a));

    TextBlock moved = std::move(copy);
    EXPECT_EQ(moved.View(), "alpha");
    EXPECT_TRUE(copy.empty());  // a moved-from block is empty

    // A block given its own text, or the last block of a chunk given a
    // block of the same chunk, keeps its text.
    TextBlock own("own text");
    const TextBlock& same = own;
    own = same;
    EXPECT_EQ(own.View(), "own text");
    TextBlock& alias = own;
    own = std::move(alias);
    EXPECT_EQ(own.View(), "own text");
    TextBlock last("last");
    TextBlock inner = last;
    last = TextBlock();
    inner = TextBlock(inner);
    EXPECT_EQ(inner.View(), "last");

    b = a;
    EXPECT_TRUE(b.SharesText(a));
    EXPECT_EQ(TextBlock("").View(), "");
    EXPECT_TRUE(TextBlock("") == TextBlock());
}

// The filler makes blocks of ranges of what was written into it; a range that
// goes on when a chunk is full is carried, whole, into the next one.
TEST(text_blocks, AFillerCarriesARangeIntoTheNextChunk)
{
    quillory::ChunkFiller filler(8);
    const std::string text = "0123456789abcdefghijklmnopqrstuvwxyz";
    BlockList blocks;
    std::size_t start = 0;   // where the range being written begins in the chunk
    std::size_t length = 0;  // its bytes so far
    for (char c : text) {
        std::size_t room = 0;
        char* at = filler.Room(start, room);
        ASSERT_GE(room, 1u);
        *at = c;
        filler.Wrote(1);
        if (++length == 6) {  // ranges of six bytes, most crossing a chunk's end
            blocks.push_back(filler.Block(start, length));
            start = filler.Filled().size();
            length = 0;
        }
    }
    EXPECT_EQ(quillory::BlockTexts(blocks),
              (std::vector<std::string>{"012345", "6789ab", "cdefgh", "ijklmn", "opqrst", "uvwxyz"}));
}

// Blocks made on one thread and dropped on another, as the rows of a rewrite
// and a table freed after a save are, while this thread copies its own.
TEST(text_blocks, BlocksMayBeDroppedOnAnotherThread)
{
    BlockList blocks = quillory::PackedBlocks(ManyTexts());
    BlockList others = blocks;
    std::thread dropper([moved = std::move(others)]() mutable { moved.clear(); });
    BlockList copies;
    for (int round = 0; round < 4; ++round)
        copies.insert(copies.end(), blocks.begin(), blocks.end());
    dropper.join();
    copies.clear();
    EXPECT_EQ(quillory::BlockTexts(blocks), ManyTexts());
}

}  // namespace
