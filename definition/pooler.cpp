// Block pooler: one per run, set up and released by the run.
#include "pooler.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "run.h"

namespace ddf {

namespace {

void out_of_memory(run& r)
{
    msg_line(r, "Out of memory: the pooler could not get a block from the system.");
}

// A block of size bytes, nullptr after the message: a kept one when it has the
// standard size, else zeroed fresh memory.
char* new_block(run& r, std::size_t size)
{
    pool& p = r.pooler;
    if (size == pooler_block_size && p.kept_count > 0)
        return p.kept[--p.kept_count];
    char* b = static_cast<char*>(std::calloc(1, size));
    if (!b) {
        out_of_memory(r);
        return nullptr;
    }
    if (size != pooler_block_size)
        p.oversized.push_back(b);
    return b;
}

// Frees a block of the list, or keeps it for a later run.
void drop_block(pool& p, char* b)
{
    if (!b)
        return;
    auto big = std::find(p.oversized.begin(), p.oversized.end(), b);
    if (big == p.oversized.end() && p.kept_count < p.keep_limit) {
        p.kept[p.kept_count++] = b;
        return;
    }
    if (big != p.oversized.end())
        p.oversized.erase(big);
    std::free(b);
}

// Opens block current + 1 with at least size bytes; 0 or -1.
int open_block(run& r, std::size_t size)
{
    pool& p = r.pooler;
    std::size_t next = p.current + 1;
    if (next == p.capacity) {
        std::size_t grown = p.capacity + pooler_list_step;
        void* list = std::realloc(p.blocks, grown * sizeof *p.blocks);
        if (!list) {
            out_of_memory(r);
            return -1;
        }
        p.blocks = static_cast<char**>(list);
        std::memset(p.blocks + p.capacity, 0, pooler_list_step * sizeof *p.blocks);
        p.capacity = grown;
    }
    p.blocks[next] = new_block(r, size);
    if (!p.blocks[next])
        return -1;
    p.current = next;
    p.offset = 0;
    return 0;
}

// Drops the list's blocks and the list.
void release_list(pool& p)
{
    if (p.blocks) {
        for (std::size_t i = 0; i <= p.current && i < p.capacity; ++i)  // no block lies beyond current
            drop_block(p, p.blocks[i]);
        std::free(p.blocks);
    }
    p.blocks = nullptr;
    p.capacity = 0;
    p.current = 0;
    p.offset = 0;
}

}  // namespace

pool::~pool()
{
    keep_limit = 0;
    release_list(*this);
    while (kept_count > 0)
        std::free(kept[--kept_count]);
}

int pooler_setup(run& r)
{
    pool& p = r.pooler;
    p.blocks = static_cast<char**>(std::calloc(pooler_list_step, sizeof *p.blocks));
    if (!p.blocks) {
        out_of_memory(r);
        return -1;
    }
    p.capacity = pooler_list_step;
    p.current = 0;
    p.offset = 0;
    p.blocks[0] = new_block(r, pooler_block_size);
    return p.blocks[0] ? 0 : -1;
}

void* pooler_alloc(run& r, std::size_t n)
{
    pool& p = r.pooler;
    if (!p.blocks || !p.blocks[p.current])
        return nullptr;
    if (n > pooler_block_size)
        msg_line(r, "POOLER !");
    std::size_t rounded = (p.offset + 3) & ~static_cast<std::size_t>(3);
    if (rounded <= pooler_block_size && n <= pooler_block_size - rounded) {
        p.offset = rounded + n;
        return p.blocks[p.current] + rounded;
    }
    if (open_block(r, n > pooler_block_size ? n : pooler_block_size) != 0)
        return nullptr;
    p.offset = n;
    return p.blocks[p.current];
}

std::size_t pooler_alloc_run(run& r, std::size_t size, std::size_t count, char** first)
{
    if (count == 0)
        return 0;
    *first = static_cast<char*>(pooler_alloc(r, size));
    if (!*first)
        return 0;
    // The pieces after the first go where pooler_alloc would put them: right
    // behind it (size keeps the alignment), while the block has room.
    pool& p = r.pooler;
    std::size_t more = 0;
    if (size == 0)
        more = count - 1;
    else if (p.offset <= pooler_block_size)
        more = std::min(count - 1, (pooler_block_size - p.offset) / size);
    p.offset += more * size;
    return 1 + more;
}

std::int32_t pooler_total(const pool& p)
{
    std::uint32_t total = static_cast<std::uint32_t>(p.current + 1) * static_cast<std::uint32_t>(pooler_block_size) +
                          4u * static_cast<std::uint32_t>(p.capacity);
    return static_cast<std::int32_t>(total);
}

void pooler_report_and_release(run& r)
{
    msg(r, "Total allocated by pooler: %d\n", pooler_total(r.pooler));
    release_list(r.pooler);
}

void pooler_keep_blocks(pool& p, std::size_t max_blocks)
{
    p.keep_limit = std::min(max_blocks, pooler_max_kept_blocks);
    while (p.kept_count > p.keep_limit)
        std::free(p.kept[--p.kept_count]);
}

}  // namespace ddf
