// Tests of the pooler: piece alignment, exact block filling, a request of a
// whole block, requests above the block size, list growth and the report.
#include <gtest/gtest.h>
#include <memory>

#include <cstring>
#include <string>

#include "messages.h"
#include "pooler.h"
#include "run.h"

namespace {

using namespace ddf;

constexpr std::int32_t one_block_report = 4198400;  // 4194304 + 4 * 1024
constexpr std::int32_t two_block_report = 8392704;  // 2 * 4194304 + 4 * 1024

class pooler : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pooler_setup(r), 0); }
    void TearDown() override { release(); }

    // Releases the pooler and returns what it printed.
    std::string release()
    {
        message_capture cap;
        capture_messages(r.messages, &cap);
        pooler_report_and_release(r);
        capture_messages(r.messages, nullptr);
        return cap.out;
    }

    std::unique_ptr<ddf::run> owned_run = std::make_unique<ddf::run>();
    ddf::run& r = *owned_run;
};

TEST_F(pooler, fresh_pooler_reports_one_block)
{
    EXPECT_EQ(release(), "Total allocated by pooler: 4198400\n");
}

TEST_F(pooler, pieces_are_aligned_to_four_bytes)
{
    char* a = static_cast<char*>(pooler_alloc(r, 1));
    char* b = static_cast<char*>(pooler_alloc(r, 1));
    char* c = static_cast<char*>(pooler_alloc(r, 5));
    char* d = static_cast<char*>(pooler_alloc(r, 0));
    char* e = static_cast<char*>(pooler_alloc(r, 2));
    EXPECT_EQ(b - a, 4);
    EXPECT_EQ(c - b, 4);
    EXPECT_EQ(d - c, 8);
    EXPECT_EQ(e, d);  // an empty piece takes no room
}

TEST_F(pooler, sixty_four_buffers_of_64_kib_fill_block_0)
{
    char* first = static_cast<char*>(pooler_alloc(r, 65536));
    for (int i = 1; i < 64; ++i)
        EXPECT_EQ(static_cast<char*>(pooler_alloc(r, 65536)), first + i * 65536);
    EXPECT_EQ(pooler_total(r.pooler), one_block_report);
    char* next = static_cast<char*>(pooler_alloc(r, 65536));
    EXPECT_TRUE(next < first || next >= first + pooler_block_size);  // a new block
    std::memset(next, 0x5A, 65536);
    EXPECT_EQ(release(), "Total allocated by pooler: 8392704\n");
}

TEST_F(pooler, a_whole_block_request_fills_block_0)
{
    message_capture cap;
    capture_messages(r.messages, &cap);
    char* whole = static_cast<char*>(pooler_alloc(r, pooler_block_size));
    capture_messages(r.messages, nullptr);
    EXPECT_EQ(cap.out, "");  // not oversized
    ASSERT_NE(whole, nullptr);
    whole[pooler_block_size - 1] = 1;
    EXPECT_EQ(pooler_total(r.pooler), one_block_report);
    char* one = static_cast<char*>(pooler_alloc(r, 1));
    EXPECT_TRUE(one < whole || one >= whole + pooler_block_size);
    EXPECT_EQ(pooler_total(r.pooler), two_block_report);
}

// Above the block size the request is announced and served whole from a
// block of its own size.
TEST_F(pooler, oversized_request_gets_a_block_of_its_own)
{
    for (std::size_t big : {pooler_block_size + 1, pooler_block_size + 100}) {
        SCOPED_TRACE(big);
        message_capture cap;
        capture_messages(r.messages, &cap);
        char* p = static_cast<char*>(pooler_alloc(r, big));
        capture_messages(r.messages, nullptr);
        EXPECT_EQ(cap.out, "POOLER !\n");
        ASSERT_NE(p, nullptr);
        std::memset(p, 0x11, big);  // the sanitizer build checks every byte is ours
        char* after = static_cast<char*>(pooler_alloc(r, 8));
        ASSERT_NE(after, nullptr);
        EXPECT_TRUE(after < p || after >= p + big);
    }
}

TEST_F(pooler, block_list_grows_by_1024_entries)
{
    // Whole-block requests open one block each: 1024 of them need entry 1024.
    for (int i = 0; i < 1025; ++i)
        ASSERT_NE(pooler_alloc(r, pooler_block_size), nullptr) << i;
    // 1025 blocks and a list of 2048 entries, as a 32-bit value
    const std::uint32_t expected = 1025u * 4194304u + 4u * 2048u;
    EXPECT_EQ(pooler_total(r.pooler), static_cast<std::int32_t>(expected));
}

// A run of pieces lies where one request per piece would put them: behind
// each other while the block has room, the rest from the next block.
TEST_F(pooler, a_run_of_pieces_lies_where_single_requests_would)
{
    char* start = static_cast<char*>(pooler_alloc(r, pooler_block_size - 3 * 65536 - 2));
    char* first = nullptr;
    EXPECT_EQ(pooler_alloc_run(r, 65536, 5, &first), 3u);  // the 2 odd bytes round up to the next 4
    EXPECT_EQ(first, start + pooler_block_size - 3 * 65536);
    EXPECT_EQ(pooler_total(r.pooler), one_block_report);
    char* next = nullptr;
    EXPECT_EQ(pooler_alloc_run(r, 65536, 2, &next), 2u);
    EXPECT_TRUE(next < start || next >= start + pooler_block_size);
    EXPECT_EQ(pooler_total(r.pooler), two_block_report);
    // The next single request comes right after the run.
    EXPECT_EQ(static_cast<char*>(pooler_alloc(r, 4)), next + 2 * 65536);
    char* none = nullptr;
    EXPECT_EQ(pooler_alloc_run(r, 16, 0, &none), 0u);
}

// A process running many conversions keeps standard blocks: the next run gets
// them back (not zeroed) and prints the same report; an oversized block is
// always freed (the sanitizer build would see it lost otherwise).
TEST_F(pooler, kept_blocks_serve_later_runs_with_the_same_report)
{
    pooler_keep_blocks(r.pooler, 2);
    char* first = static_cast<char*>(pooler_alloc(r, pooler_block_size));
    ASSERT_NE(pooler_alloc(r, pooler_block_size + 8), nullptr);
    char* third = static_cast<char*>(pooler_alloc(r, 16));
    std::memset(third, 0x77, 16);
    const std::string report = release();

    ASSERT_EQ(pooler_setup(r), 0);
    char* a = static_cast<char*>(pooler_alloc(r, pooler_block_size));
    ASSERT_NE(pooler_alloc(r, pooler_block_size + 8), nullptr);
    char* b = static_cast<char*>(pooler_alloc(r, 16));
    EXPECT_TRUE((a == first && b == third) || (a == third && b == first));
    EXPECT_EQ(static_cast<unsigned char>(b == third ? b[15] : a[15]), 0x77u);  // unwiped
    EXPECT_EQ(release(), report);

    // Without keeping, the kept blocks are freed and set-up starts fresh.
    pooler_keep_blocks(r.pooler, 0);
    ASSERT_EQ(pooler_setup(r), 0);
    char* fresh = static_cast<char*>(pooler_alloc(r, 64));
    EXPECT_EQ(fresh[0], 0);
    EXPECT_EQ(fresh[63], 0);
}

TEST(pooler_without_setup, report_and_alloc_are_safe)
{
    auto owned_run = std::make_unique<ddf::run>();
    ddf::run& r = *owned_run;
    message_capture cap;
    capture_messages(r.messages, &cap);
    EXPECT_EQ(pooler_alloc(r, 4), nullptr);
    pooler_report_and_release(r);
    capture_messages(r.messages, nullptr);
    EXPECT_EQ(cap.out.rfind("Total allocated by pooler: ", 0), 0u) << cap.out;
}

}  // namespace
