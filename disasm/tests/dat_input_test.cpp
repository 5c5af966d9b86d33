// The DAT input under a file that changes while it is converted: cut short
// (which would end a reader of a mapping with a bus error), rewritten in
// place, or left alone; and the kinds of input that are not read at all.
#include "dat_input.h"

#include <gtest/gtest.h>
#include <memory>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "messages.h"
#include "run.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::scratch_dir;

constexpr std::size_t file_bytes = 3u << 20;  // several pages past the cut
constexpr std::size_t cut_at = 1000;

std::string pattern(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(1 + i % 251);
    return s;
}

// Reads every byte, as a pass does.
std::uint64_t sum_of(std::span<const std::uint8_t> bytes)
{
    std::uint64_t sum = 0;
    for (std::uint8_t b : bytes)
        sum += b;
    return sum;
}

std::uint64_t sum_of(const std::string& s)
{
    return sum_of({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
}

TEST(dat_input, a_file_cut_short_after_opening_reads_as_zeros_and_counts_as_changed)
{
    scratch_dir dir;
    std::string content = pattern(file_bytes);
    std::string path = dir.write("in.dat", content);
    disasm::dat_file input;
    ddf::message_sink sink;
    ASSERT_EQ(input.open(sink, path.c_str()), 0);
    ASSERT_EQ(input.bytes().size(), file_bytes);
    EXPECT_FALSE(input.changed());
    fs::resize_file(path, cut_at);
    // A bus error here without the handler. The bytes still in the file read
    // as they were, the lost ones as zeros (a copy read whole keeps them).
    std::uint64_t sum = sum_of(input.bytes());
    if (sum != sum_of(content)) {
        EXPECT_EQ(sum, sum_of(content.substr(0, cut_at)));
    }
    EXPECT_TRUE(input.changed());
}

TEST(dat_input, a_file_rewritten_in_place_counts_as_changed)
{
    scratch_dir dir;
    std::string path = dir.write("in.dat", pattern(file_bytes));
    disasm::dat_file input;
    ddf::message_sink sink;
    ASSERT_EQ(input.open(sink, path.c_str()), 0);
    EXPECT_EQ(sum_of(input.bytes()), sum_of(pattern(file_bytes)));
    EXPECT_FALSE(input.changed());
    ASSERT_TRUE(test_support::write_file(path, std::string(file_bytes, 'x')));
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
    EXPECT_TRUE(input.changed());
}

TEST(dat_input, devices_are_refused_with_a_message)
{
#ifdef _WIN32
    const char* device = "NUL";
#else
    const char* device = "/dev/zero";
#endif
    ddf::message_capture cap;
    ddf::message_sink sink{&cap};
    disasm::dat_file input;
    EXPECT_EQ(input.open(sink, device), -1);
    EXPECT_EQ(cap.out,
              std::string("DAT file '") + device + "' is a device or a socket; only files and pipes are read.\n");
}

}  // namespace
