// The output file: nothing appears at the output path before the commit, a
// failed run leaves an existing file as it was, and the count patch lands
// at offset 0 after everything else was written.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "dat_output.h"
#include "file_size_limit.h"
#include "messages.h"
#include "scratch_dir.h"

namespace {

using qxasm::dat_output;
using test_support::file_exists;
using test_support::read_file;

class dat_output_test : public ::testing::Test {
protected:
    // The names in the scratch directory: only the output, no temporary file.
    int entries() const
    {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            (void)e;
            ++n;
        }
        return n;
    }

    test_support::scratch_dir dir;
    ddf::message_capture messages;
    ddf::message_sink sink{&messages};
};

TEST_F(dat_output_test, commit_renames_the_complete_file_into_place)
{
    std::string path = dir.file("out.dat");
    dat_output out;
    ASSERT_EQ(out.open(sink, path.c_str()), 0);
    out.put_u32(0);  // placeholder
    // More than one buffer's worth, so the file is written in several blocks.
    std::string body(qxasm::out_buffer_size + 123, 'r');
    out.put(body.data(), 17);
    out.put(body.data(), body.size());
    out.put_u8(0x5A);
    EXPECT_FALSE(file_exists(path));
    ASSERT_EQ(out.patch_u32_at_start(0x01020304), 0);
    ASSERT_EQ(out.commit(), 0);
    auto got = read_file(path);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 4 + 17 + body.size() + 1);
    EXPECT_EQ(got->substr(0, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(got->back(), '\x5A');
    EXPECT_EQ(entries(), 1);
    EXPECT_EQ(messages.out, "");
}

TEST_F(dat_output_test, abandon_keeps_an_existing_output_untouched)
{
    std::string path = dir.write("out.dat", "old content");
    {
        dat_output out;
        ASSERT_EQ(out.open(sink, path.c_str()), 0);
        out.put("new", 3);
        out.abandon();
    }
    EXPECT_EQ(read_file(path), "old content");
    EXPECT_EQ(entries(), 1);
    // Dropping the object without a commit is an abandon too.
    {
        dat_output out;
        ASSERT_EQ(out.open(sink, path.c_str()), 0);
        out.put("new", 3);
    }
    EXPECT_EQ(read_file(path), "old content");
    EXPECT_EQ(entries(), 1);
}

TEST_F(dat_output_test, a_leftover_temporary_file_is_not_taken_over)
{
    std::string path = dir.file("out.dat");
    std::string stale = dir.write("out.dat.qxasm-tmp", "someone else's");
    dat_output out;
    ASSERT_EQ(out.open(sink, path.c_str()), 0);
    out.put("abc", 3);
    ASSERT_EQ(out.commit(), 0);
    EXPECT_EQ(read_file(path), "abc");
    EXPECT_EQ(read_file(stale), "someone else's");
}

TEST_F(dat_output_test, unopenable_outputs_fail_to_open)
{
    dat_output out;
    EXPECT_EQ(out.open(sink, dir.file("no/such/dir/out.dat").c_str()), -1);
    // The output says why it cannot open, as qxdisasm's does: the missing
    // directory when that is the cause, then the path.
    EXPECT_EQ(messages.out, "Cannot create a file in directory '" + dir.file("no/such/dir") + "' (" +
                                std::strerror(ENOENT) + ").\nCannot open output DAT file '" +
                                dir.file("no/such/dir/out.dat") + "'.\n");
    messages.out.clear();
    EXPECT_EQ(out.open(sink, dir.path().c_str()), -1);  // a directory
    EXPECT_EQ(messages.out, "Cannot open output DAT file '" + dir.path() + "'.\n");
}

#ifndef _WIN32
// A file-size limit stands in for a full disk: writes beyond it fail.
TEST_F(dat_output_test, a_failed_write_fails_the_commit_with_a_message)
{
    std::string path = dir.write("out.dat", "old content");
    std::string body(3 * qxasm::out_buffer_size, 'w');
    {
        test_support::file_size_limit limit(qxasm::out_buffer_size / 2);
        dat_output out;
        ASSERT_EQ(out.open(sink, path.c_str()), 0);
        out.put_u32(0);
        out.put(body.data(), body.size());
        EXPECT_TRUE(out.failed());
        out.put(body.data(), 10);
        EXPECT_EQ(out.patch_u32_at_start(3), -1);
        EXPECT_EQ(out.commit(), -1);
    }
    EXPECT_EQ(messages.out, "Cannot write output DAT file '" + path + "' (" + std::strerror(EFBIG) + ").\n");
    EXPECT_EQ(read_file(path), "old content");
    EXPECT_EQ(entries(), 1);
}
#endif  // !_WIN32

}  // namespace
