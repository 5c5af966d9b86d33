// Block pooler: one instance per thread, set up and released per run.
#include "pooler.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "messages.h"

namespace ddf {

namespace {

// The pool of the conversion running on this thread: one per thread, so
// conversions on other threads keep their own; set up and released per run.
thread_local char** blocks = nullptr;
thread_local std::size_t capacity = 0;  // entries of the block list
thread_local std::size_t current = 0;   // index of the block being filled
thread_local std::size_t offset = 0;    // first unused byte of the current block

// Blocks above the standard size in the list (rare: one per oversized request).
thread_local std::vector<const char*> oversized;
// Standard-size blocks that release kept for this thread's later runs
// (pooler_keep_blocks). A plain array, not destroyed at exit, so a leak check
// there still sees them.
thread_local char* kept[pooler_max_kept_blocks];
thread_local std::size_t kept_count = 0;
thread_local std::size_t keep_limit = 0;

void out_of_memory()
{
    msg_line("Out of memory: the pooler could not get a block from the system.");
}

// A block of size bytes, nullptr after the message: a kept one when it has the
// standard size, else zeroed fresh memory.
char* new_block(std::size_t size)
{
    if (size == pooler_block_size && kept_count > 0)
        return kept[--kept_count];
    char* b = static_cast<char*>(std::calloc(1, size));
    if (!b) {
        out_of_memory();
        return nullptr;
    }
    if (size != pooler_block_size)
        oversized.push_back(b);
    return b;
}

// Frees a block of the list, or keeps it for a later run.
void drop_block(char* b)
{
    if (!b)
        return;
    auto big = std::find(oversized.begin(), oversized.end(), b);
    if (big == oversized.end() && kept_count < keep_limit) {
        kept[kept_count++] = b;
        return;
    }
    if (big != oversized.end())
        oversized.erase(big);
    std::free(b);
}

// Opens block current + 1 with at least size bytes; 0 or -1.
int open_block(std::size_t size)
{
    std::size_t next = current + 1;
    if (next == capacity) {
        std::size_t grown = capacity + pooler_list_step;
        void* list = std::realloc(blocks, grown * sizeof *blocks);
        if (!list) {
            out_of_memory();
            return -1;
        }
        blocks = static_cast<char**>(list);
        std::memset(blocks + capacity, 0, pooler_list_step * sizeof *blocks);
        capacity = grown;
    }
    blocks[next] = new_block(size);
    if (!blocks[next])
        return -1;
    current = next;
    offset = 0;
    return 0;
}

}  // namespace

int pooler_setup()
{
    blocks = static_cast<char**>(std::calloc(pooler_list_step, sizeof *blocks));
    if (!blocks) {
        out_of_memory();
        return -1;
    }
    capacity = pooler_list_step;
    current = 0;
    offset = 0;
    blocks[0] = new_block(pooler_block_size);
    return blocks[0] ? 0 : -1;
}

void* pooler_alloc(std::size_t n)
{
    if (!blocks || !blocks[current])
        return nullptr;
    if (n > pooler_block_size)
        msg_line("POOLER !");
    std::size_t rounded = (offset + 3) & ~static_cast<std::size_t>(3);
    if (rounded <= pooler_block_size && n <= pooler_block_size - rounded) {
        offset = rounded + n;
        return blocks[current] + rounded;
    }
    if (open_block(n > pooler_block_size ? n : pooler_block_size) != 0)
        return nullptr;
    offset = n;
    return blocks[current];
}

std::size_t pooler_alloc_run(std::size_t size, std::size_t count, char** first)
{
    if (count == 0)
        return 0;
    *first = static_cast<char*>(pooler_alloc(size));
    if (!*first)
        return 0;
    // The pieces after the first go where pooler_alloc would put them: right
    // behind it (size keeps the alignment), while the block has room.
    std::size_t more = 0;
    if (size == 0)
        more = count - 1;
    else if (offset <= pooler_block_size)
        more = std::min(count - 1, (pooler_block_size - offset) / size);
    offset += more * size;
    return 1 + more;
}

std::int32_t pooler_total()
{
    std::uint32_t total = static_cast<std::uint32_t>(current + 1) * static_cast<std::uint32_t>(pooler_block_size) +
                          4u * static_cast<std::uint32_t>(capacity);
    return static_cast<std::int32_t>(total);
}

void pooler_report_and_release()
{
    msg("Total allocated by pooler: %d\n", pooler_total());
    if (blocks) {
        for (std::size_t i = 0; i <= current && i < capacity; ++i)  // no block lies beyond current
            drop_block(blocks[i]);
        std::free(blocks);
    }
    blocks = nullptr;
    capacity = 0;
    current = 0;
    offset = 0;
}

void pooler_keep_blocks(std::size_t max_blocks)
{
    keep_limit = std::min(max_blocks, pooler_max_kept_blocks);
    while (kept_count > keep_limit)
        std::free(kept[--kept_count]);
}

}  // namespace ddf
