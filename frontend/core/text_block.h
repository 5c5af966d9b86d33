// The editor's block texts in few large allocations: a TextBlock is a small
// handle on bytes in a shared, reference-counted chunk, so a table of millions
// of rows is a few hundred allocations rather than one per row, and equal
// blocks (the rows an emptying leaves) may share one text. Texts are never
// changed once written; a block is replaced, not altered.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillory {

// The storage a block's bytes live in; freed when the last block on it goes.
class TextChunk;

class TextBlock {
public:
    // The most bytes a block holds.
    static constexpr std::size_t kMostBytes = UINT32_MAX;

    TextBlock() noexcept = default;
    // A copy of `text` in storage of its own (none for an empty text).
    explicit TextBlock(std::string_view text);
    TextBlock(const TextBlock& other) noexcept;
    TextBlock(TextBlock&& other) noexcept;
    TextBlock& operator=(const TextBlock& other) noexcept;
    TextBlock& operator=(TextBlock&& other) noexcept;
    ~TextBlock();

    // Valid while this block, or any block sharing its text, exists.
    std::string_view View() const noexcept;
    operator std::string_view() const noexcept { return View(); }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    // The same bytes in the same storage: equal without reading them.
    bool SharesText(const TextBlock& other) const noexcept
    {
        return chunk_ == other.chunk_ && offset_ == other.offset_ && size_ == other.size_;
    }

    friend bool operator==(const TextBlock& a, const TextBlock& b) noexcept
    {
        return a.SharesText(b) || a.View() == b.View();
    }
    friend bool operator==(const TextBlock& a, std::string_view b) noexcept { return a.View() == b; }

private:
    friend class BlockPacker;
    friend class ChunkFiller;
    // Takes a reference on `chunk`, which holds the bytes at [offset, offset + size).
    TextBlock(TextChunk* chunk, std::uint32_t offset, std::uint32_t size) noexcept;

    TextChunk* chunk_ = nullptr;  // null for an empty block
    std::uint32_t offset_ = 0;
    std::uint32_t size_ = 0;
};

// The editor's load: the table's lines as blocks.
using BlockList = std::vector<TextBlock>;

// Copies texts one after another into shared chunks. A text as large as a
// good part of a chunk gets storage of its own, so a chunk wastes little.
// Chunks start small and grow, so that a packer used for one short text holds
// little; `expected_bytes`, when known, sizes them to the texts to come.
// One packer is used by one thread at a time; the blocks it made may go
// anywhere.
class BlockPacker {
public:
    explicit BlockPacker(std::size_t expected_bytes = 0) : expected_(expected_bytes) {}
    BlockPacker(const BlockPacker&) = delete;
    BlockPacker& operator=(const BlockPacker&) = delete;
    ~BlockPacker();
    // std::length_error for a text of 4 GiB or more.
    TextBlock Add(std::string_view text);

private:
    TextChunk* chunk_ = nullptr;  // the chunk being filled; this packer holds a reference on it
    std::size_t used_ = 0;
    std::size_t expected_;           // bytes still to come, when told; else 0
    std::size_t next_chunk_ = 4096;  // the next chunk's size when not told
};

// The lines as blocks, packed.
BlockList PackedBlocks(const std::vector<std::string>& lines);
// The blocks' texts as strings.
std::vector<std::string> BlockTexts(const BlockList& blocks);

// Fills chunks with bytes read straight into them (a file read in large
// pieces) and makes blocks of ranges of them: the bytes are not copied again
// unless a range must go on into the next chunk.
class ChunkFiller {
public:
    explicit ChunkFiller(std::size_t chunk_bytes);
    ChunkFiller(const ChunkFiller&) = delete;
    ChunkFiller& operator=(const ChunkFiller&) = delete;
    ~ChunkFiller();
    // Room after the bytes filled so far, at least one byte. When the
    // current chunk is full, the bytes from `keep_from` (an offset in
    // Filled(), Filled().size() for none) are carried into a new chunk and
    // `keep_from` is set to where they now begin; earlier ones stay behind.
    char* Room(std::size_t& keep_from, std::size_t& room);
    // `count` bytes were written at Room().
    void Wrote(std::size_t count) noexcept { used_ += count; }
    // The bytes of the current chunk filled so far.
    std::string_view Filled() const noexcept;
    // The block of Filled().substr(offset, size); std::length_error at 4 GiB or more.
    TextBlock Block(std::size_t offset, std::size_t size) const;

private:
    std::size_t chunk_bytes_;
    TextChunk* chunk_ = nullptr;
    std::size_t used_ = 0;
};

}  // namespace quillory
