// Reference-counted chunks of block text. A chunk is one allocation: its count
// of blocks and its size, then its bytes. The count is atomic because a table
// freed on another thread, or rows made by worker threads, drop references
// away from the window's thread.
#include "text_block.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace quillory {

class TextChunk {
public:
    // A chunk with room for `capacity` bytes and one reference, the caller's.
    static TextChunk* Make(std::size_t capacity)
    {
        void* memory = ::operator new(sizeof(TextChunk) + capacity);
        return new (memory) TextChunk(capacity);
    }
    void Hold() noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
    void Release() noexcept
    {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            this->~TextChunk();
            ::operator delete(static_cast<void*>(this));
        }
    }
    char* Bytes() noexcept { return reinterpret_cast<char*>(this + 1); }
    const char* Bytes() const noexcept { return reinterpret_cast<const char*>(this + 1); }
    std::size_t Capacity() const noexcept { return capacity_; }

private:
    explicit TextChunk(std::size_t capacity) noexcept : capacity_(capacity) {}
    std::atomic<std::size_t> refs_{1};
    std::size_t capacity_;
};

namespace {

void CheckBlockSize(std::size_t size)
{
    if (size > TextBlock::kMostBytes)
        throw std::length_error("a line of 4 GiB or more");
}

// The chunks a packer fills, and the share of one that a text may take
// before it is given storage of its own instead.
constexpr std::size_t kPackedChunkBytes = std::size_t(1) << 20;
constexpr std::size_t kOwnChunkFrom = kPackedChunkBytes / 8;

}  // namespace

TextBlock::TextBlock(TextChunk* chunk, std::uint32_t offset, std::uint32_t size) noexcept
    : chunk_(chunk), offset_(offset), size_(size)
{
    if (chunk_)
        chunk_->Hold();
}

TextBlock::TextBlock(std::string_view text)
{
    if (text.empty())
        return;
    CheckBlockSize(text.size());
    chunk_ = TextChunk::Make(text.size());
    std::memcpy(chunk_->Bytes(), text.data(), text.size());
    size_ = std::uint32_t(text.size());
}

TextBlock::TextBlock(const TextBlock& other) noexcept : TextBlock(other.chunk_, other.offset_, other.size_) {}

TextBlock::TextBlock(TextBlock&& other) noexcept
    : chunk_(std::exchange(other.chunk_, nullptr)), offset_(std::exchange(other.offset_, 0)),
      size_(std::exchange(other.size_, 0))
{
}

TextBlock& TextBlock::operator=(const TextBlock& other) noexcept
{
    if (other.chunk_)
        other.chunk_->Hold();  // before the release: `other` may be on the same chunk's last reference
    if (chunk_)
        chunk_->Release();
    chunk_ = other.chunk_;
    offset_ = other.offset_;
    size_ = other.size_;
    return *this;
}

TextBlock& TextBlock::operator=(TextBlock&& other) noexcept
{
    if (this != &other) {
        if (chunk_)
            chunk_->Release();
        chunk_ = std::exchange(other.chunk_, nullptr);
        offset_ = std::exchange(other.offset_, 0);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

TextBlock::~TextBlock()
{
    if (chunk_)
        chunk_->Release();
}

std::string_view TextBlock::View() const noexcept
{
    if (!chunk_)
        return {};
    return {chunk_->Bytes() + offset_, size_};
}

BlockPacker::~BlockPacker()
{
    if (chunk_)
        chunk_->Release();
}

TextBlock BlockPacker::Add(std::string_view text)
{
    if (text.empty())
        return {};
    if (text.size() >= kOwnChunkFrom) {
        expected_ -= std::min(expected_, text.size());
        return TextBlock(text);
    }
    if (!chunk_ || chunk_->Capacity() - used_ < text.size()) {
        if (chunk_)
            chunk_->Release();
        chunk_ = nullptr;  // Make() may throw
        std::size_t capacity = expected_ > 0 ? expected_ : next_chunk_;
        capacity = std::min(kPackedChunkBytes, std::max(capacity, text.size()));
        if (expected_ == 0)
            next_chunk_ = std::min(kPackedChunkBytes, 2 * next_chunk_);
        chunk_ = TextChunk::Make(capacity);
        used_ = 0;
    }
    // used_ + text.size() <= Capacity(), checked above.
    std::memcpy(chunk_->Bytes() + used_, text.data(), text.size());
    TextBlock block(chunk_, std::uint32_t(used_), std::uint32_t(text.size()));
    used_ += text.size();
    expected_ -= std::min(expected_, text.size());
    return block;
}

BlockList PackedBlocks(const std::vector<std::string>& lines)
{
    std::size_t bytes = 0;
    for (const std::string& line : lines)
        bytes += line.size();
    BlockList blocks;
    blocks.reserve(lines.size());
    BlockPacker packer(bytes);
    for (const std::string& line : lines)
        blocks.push_back(packer.Add(line));
    return blocks;
}

std::vector<std::string> BlockTexts(const BlockList& blocks)
{
    std::vector<std::string> texts;
    texts.reserve(blocks.size());
    for (const TextBlock& block : blocks)
        texts.emplace_back(block.View());
    return texts;
}

ChunkFiller::ChunkFiller(std::size_t chunk_bytes) : chunk_bytes_(std::max<std::size_t>(1, chunk_bytes)) {}

ChunkFiller::~ChunkFiller()
{
    if (chunk_)
        chunk_->Release();
}

char* ChunkFiller::Room(std::size_t& keep_from, std::size_t& room)
{
    if (!chunk_ || used_ == chunk_->Capacity()) {
        const std::size_t kept = chunk_ && keep_from < used_ ? used_ - keep_from : 0;
        // A line longer than a chunk doubles its room each time it fills one.
        TextChunk* next = TextChunk::Make(std::max(chunk_bytes_, 2 * kept));
        if (kept > 0)
            std::memcpy(next->Bytes(), chunk_->Bytes() + keep_from, kept);  // keep_from + kept == used_
        if (chunk_)
            chunk_->Release();
        chunk_ = next;
        used_ = kept;
        keep_from = 0;
    }
    room = chunk_->Capacity() - used_;
    return chunk_->Bytes() + used_;
}

std::string_view ChunkFiller::Filled() const noexcept
{
    if (!chunk_)
        return {};
    return {chunk_->Bytes(), used_};
}

TextBlock ChunkFiller::Block(std::size_t offset, std::size_t size) const
{
    if (size == 0)
        return {};
    CheckBlockSize(size);
    CheckBlockSize(offset);
    return TextBlock(chunk_, std::uint32_t(offset), std::uint32_t(size));
}

}  // namespace quillory
