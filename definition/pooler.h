// The converters' allocator for texts that live until the end of the run:
// pieces of 4 MiB blocks handed out by moving an offset, never freed one by
// one, released as a whole after printing how much memory was taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ddf {

inline constexpr std::size_t pooler_block_size = 4194304;  // bytes of one block
inline constexpr std::size_t pooler_list_step = 1024;      // block-list entries added at a time
inline constexpr std::size_t pooler_max_kept_blocks = 64;  // blocks pooler_keep_blocks may keep: 256 MiB

struct run;

// The pool of one run, set up and released by the run (see run.h).
struct pool {
    char** blocks = nullptr;
    std::size_t capacity = 0;  // entries of the block list
    std::size_t current = 0;   // index of the block being filled
    std::size_t offset = 0;    // first unused byte of the current block
    // Blocks above the standard size in the list (rare: one per oversized request).
    std::vector<const char*> oversized;
    // Standard-size blocks that release kept for the later runs of the same
    // run object (pooler_keep_blocks).
    char* kept[pooler_max_kept_blocks] = {};
    std::size_t kept_count = 0;
    std::size_t keep_limit = 0;

    pool() = default;
    pool(const pool&) = delete;
    pool& operator=(const pool&) = delete;
    ~pool();  // frees what is left: the list's blocks when never released, the kept ones
};

// Creates the block list and block 0. Returns 0, or -1 after a message when
// the platform refuses the memory.
int pooler_setup(run& r);

// Returns n bytes aligned to 4, valid until release, or nullptr after a
// one-line message when the platform refuses memory. Blocks come from calloc,
// which costs nothing for fresh pages, so the bytes are zero unless the block
// was kept from an earlier run (see pooler_keep_blocks); every user writes a
// piece before it reads it. A request above the block size prints "POOLER !"
// and is served from a block of its own size.
void* pooler_alloc(run& r, std::size_t n);

// Up to count pieces of size bytes each (size at most the block size and a
// multiple of 4), placed as count calls of pooler_alloc(size) would place
// them, as many as lie next to each other: returns how many (0 after the
// message when memory is refused) and puts the first at *first.
std::size_t pooler_alloc_run(run& r, std::size_t size, std::size_t count, char** first);

// The value that the report prints: bytes of all blocks plus the list at 4
// bytes an entry, as a 32-bit value.
std::int32_t pooler_total(const pool& p);

// Prints "Total allocated by pooler: %d\n" and frees everything. Safe to call
// when set-up failed or never ran (then it reports what it has).
void pooler_report_and_release(run& r);

// For a process that runs many conversions on one run object (the fuzz
// targets): release keeps up to max_blocks blocks of the standard size, and
// the next runs take them instead of fresh ones, unwiped (at most
// pooler_max_kept_blocks). Fresh blocks cost the system a page fault for every
// page a run touches, which is most of a short run's time. 0 (the default) frees every block at release;
// the reports are the same either way.
void pooler_keep_blocks(pool& p, std::size_t max_blocks);

}  // namespace ddf
