// The table's output: qxdisasm's words for each failure, printed once by the
// output itself, the old table kept on failure, and a FIFO fed as the table
// goes rather than held until the end (a table can be far larger than memory
// should hold).
#include "output_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "file_size_limit.h"
#include "messages.h"
#include "scratch_dir.h"

namespace {

using test_support::read_file;

class output_file_test : public ::testing::Test {
protected:
    test_support::scratch_dir dir;
    ddf::message_capture messages;
    ddf::message_sink sink{&messages};
};

TEST_F(output_file_test, a_table_that_cannot_be_opened_is_named)
{
    disasm::output_file out;
    EXPECT_EQ(out.open(sink, dir.file("no/such/out.txt").c_str()), -1);
    EXPECT_EQ(messages.out, "Cannot create a file in directory '" + dir.file("no/such") + "' (" +
                                std::strerror(ENOENT) + ").\nCannot open output file '" + dir.file("no/such/out.txt") +
                                "'.\n");
    messages.out.clear();
    EXPECT_EQ(out.open(sink, dir.path().c_str()), -1);
    EXPECT_EQ(messages.out, "Cannot open output file '" + dir.path() + "'.\n");
}

TEST_F(output_file_test, blocks_of_any_size_arrive_whole_and_in_order)
{
    std::string path = dir.file("out.txt");
    std::string expected;
    {
        disasm::output_file out;
        ASSERT_EQ(out.open(sink, path.c_str()), 0);
        for (std::size_t n : {std::size_t{0}, std::size_t{7}, ddf::out_buffer_size - 3, std::size_t{5},
                              ddf::out_buffer_size, 2 * ddf::out_buffer_size + 1, std::size_t{1}}) {
            std::string block(n, static_cast<char>('a' + expected.size() % 26));
            expected += block;
            ASSERT_EQ(out.write(block), 0);
            // Bytes put through the buffer keep their place among the blocks.
            out.put("|");
            expected += '|';
        }
        ASSERT_EQ(out.commit(), 0);
    }
    EXPECT_EQ(read_file(path), expected);
    EXPECT_EQ(messages.out, "");
}

#ifndef _WIN32
TEST_F(output_file_test, a_failed_write_is_said_once_and_keeps_the_old_table)
{
    std::string path = dir.write("out.txt", "old table");
    std::string block(3 * ddf::out_buffer_size, 'w');
    {
        test_support::file_size_limit limit(ddf::out_buffer_size / 2);
        disasm::output_file out;
        ASSERT_EQ(out.open(sink, path.c_str()), 0);
        EXPECT_EQ(out.write(block), -1);
        EXPECT_EQ(out.write("more"), -1);
        EXPECT_EQ(out.commit(), -1);
    }
    EXPECT_EQ(messages.out, "Cannot write output file '" + path + "' (" + std::strerror(EFBIG) + ").\n");
    EXPECT_EQ(read_file(path), "old table");
}

TEST_F(output_file_test, a_fifo_gets_the_table_before_the_commit)
{
    std::string path = dir.file("fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::string received;
    std::atomic<std::size_t> arrived{0};
    std::thread reader([&] {
        int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0)
            return;
        char buf[65536];
        ssize_t got;
        while ((got = ::read(fd, buf, sizeof buf)) > 0) {
            received.append(buf, static_cast<std::size_t>(got));
            arrived += static_cast<std::size_t>(got);
        }
        ::close(fd);
    });
    std::string block(2 * ddf::out_buffer_size, 't');
    disasm::output_file out;
    ASSERT_EQ(out.open(sink, path.c_str()), 0);
    ASSERT_EQ(out.write(block), 0);
    // The write returns once the pipe holds the rest (64 KiB), and the reader
    // has counted all but its last read: most of the block is through. A
    // table held for the commit would have sent nothing yet.
    EXPECT_GE(arrived.load(), ddf::out_buffer_size);
    ASSERT_EQ(out.commit(), 0);
    reader.join();
    EXPECT_EQ(received, block);
}
#endif  // !_WIN32

}  // namespace
