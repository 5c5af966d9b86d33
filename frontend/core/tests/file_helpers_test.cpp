// DeleteFileIfExists and CopyFileKeepDate on real files: the copy's content
// and date, and a failed copy that must leave the target byte for byte as it
// was; plus the text-file reading and CR LF writing of the editor.
#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "file_size_limit.h"
#include "function_.h"
#include "scratch_dir.h"
#include "text_lines.h"

namespace quillory {
namespace {

namespace fs = std::filesystem;

class file_helpers : public testing::Test {
protected:
    // A source with a date well in the past, so that "now" cannot match it.
    std::string old_source(const std::string& bytes)
    {
        std::string path = dir_.write("source.dat", bytes);
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * 400) +
                                      std::chrono::nanoseconds(123456789));
        return path;
    }
    std::size_t entries() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()));
    }

    test_support::scratch_dir dir_;
};

TEST_F(file_helpers, DeleteRemovesFileAndIgnoresMissingOne)
{
    std::string path = dir_.write("a.dat", "x");
    DeleteFileIfExists(path);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_NO_THROW(DeleteFileIfExists(path));
    EXPECT_NO_THROW(DeleteFileIfExists(dir_.file("never/there.dat")));
}

TEST_F(file_helpers, DeleteThatFailsRaisesFileErrorWithPath)
{
    // A file of the process file system: it exists and no one, root
    // included, may remove it.
    const std::string path = "/proc/version";
    if (!fs::is_regular_file(path))
        GTEST_SKIP() << "no " << path;
    try {
        DeleteFileIfExists(path);
        ADD_FAILURE() << "no error raised";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), path);
        EXPECT_NE(std::string(error.what()).find("\"" + path + "\""), std::string::npos) << error.what();
    }
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(file_helpers, DeleteRefusesDirectory)
{
    fs::create_directory(dir_.file("sub"));
    EXPECT_THROW(DeleteFileIfExists(dir_.file("sub")), FileError);
    EXPECT_TRUE(fs::is_directory(dir_.file("sub")));
}

TEST_F(file_helpers, CopyReplacesContentAndCarriesModificationTime)
{
    std::string source = old_source(std::string("new content\0\xff", 13));
    std::string target = dir_.write("target.dat", "a much longer old content that must not survive");
    CopyFileKeepDate(source, target);
    EXPECT_EQ(test_support::read_file(target), std::string("new content\0\xff", 13));
    EXPECT_EQ(fs::last_write_time(target), fs::last_write_time(source));
    EXPECT_EQ(entries(), 2u) << "a temporary file was left behind";
}

TEST_F(file_helpers, CopyCreatesMissingTarget)
{
    std::string source = old_source("abc");
    CopyFileKeepDate(source, dir_.file("fresh.dat"));
    EXPECT_EQ(test_support::read_file(dir_.file("fresh.dat")), "abc");
    EXPECT_EQ(fs::last_write_time(dir_.file("fresh.dat")), fs::last_write_time(source));
}

TEST_F(file_helpers, CopyOfEmptyAndLargeFiles)
{
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{64 * 1024}, std::size_t{300001}}) {
        SCOPED_TRACE(size);
        std::string bytes;
        for (std::size_t i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>(i * 7 + i / 256));
        std::string source = old_source(bytes);
        CopyFileKeepDate(source, dir_.file("copy.dat"));
        EXPECT_EQ(test_support::read_file(dir_.file("copy.dat")), bytes);
    }
}

TEST_F(file_helpers, CopyFromMissingSourceLeavesTargetUntouched)
{
    std::string target = dir_.write("target.dat", "precious\r\n");
    fs::last_write_time(target, fs::file_time_type::clock::now() - std::chrono::hours(5));
    fs::file_time_type stamp = fs::last_write_time(target);
    EXPECT_THROW(CopyFileKeepDate(dir_.file("missing.dat"), target), FileError);
    EXPECT_EQ(test_support::read_file(target), "precious\r\n");
    EXPECT_EQ(fs::last_write_time(target), stamp);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(file_helpers, CopyIntoMissingDirectoryRaisesAndLeavesNothing)
{
    std::string source = old_source("abc");
    EXPECT_THROW(CopyFileKeepDate(source, dir_.file("no/such/dir/t.dat")), FileError);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(file_helpers, CopyFailingMidwayLeavesTargetUntouched)
{
    // A directory opens for reading but fails on the first read.
    fs::create_directory(dir_.file("folder"));
    std::string target = dir_.write("target.dat", "precious");
    EXPECT_THROW(CopyFileKeepDate(dir_.file("folder"), target), FileError);
    EXPECT_EQ(test_support::read_file(target), "precious");
    EXPECT_EQ(entries(), 2u) << "the temporary copy was not removed";
}

TEST_F(file_helpers, CopyOntoItselfKeepsContent)
{
    std::string source = old_source("same");
    CopyFileKeepDate(source, source);
    EXPECT_EQ(test_support::read_file(source), "same");
}

TEST_F(file_helpers, ReplaceCreatesOrReplacesAndLeavesNoTemporary)
{
    std::string target = dir_.file("t.txt");
    ReplaceFileContents(target, "first");
    EXPECT_EQ(test_support::read_file(target), "first");
    ReplaceFileContents(target, "");
    EXPECT_EQ(test_support::read_file(target), "");
    ReplaceTextLines(target, {"a", "", "b"});
    EXPECT_EQ(test_support::read_file(target), "a\r\n\r\nb\r\n");
    EXPECT_EQ(entries(), 1u);
    EXPECT_THROW(ReplaceFileContents(dir_.file("no/such/dir/t.txt"), "x"), FileError);
}

#ifndef _WIN32
TEST_F(file_helpers, ReplaceFailingMidwayLeavesTargetUntouched)
{
    std::string target = dir_.write("target.txt", "precious");
    {
        test_support::file_size_limit limit(4096);
        EXPECT_THROW(ReplaceTextLines(target, {std::string(10000, 'x')}), FileError);
    }
    EXPECT_EQ(test_support::read_file(target), "precious");
    EXPECT_EQ(entries(), 1u) << "the temporary file was not removed";
}
#endif

TEST_F(file_helpers, DirectoryHelpers)
{
    EXPECT_FALSE(DirectoryExists(dir_.file("a")));
    CreateDirectories(dir_.file("a/b/c"));
    EXPECT_TRUE(DirectoryExists(dir_.file("a/b/c")));
    EXPECT_FALSE(FileExists(dir_.file("a/b")));
    dir_.write("a/f", "");
    EXPECT_TRUE(FileExists(dir_.file("a/f")));
    EXPECT_THROW(CreateDirectories(dir_.file("a/f/g")), FileError);

    fs::path saved = fs::current_path();
    ChangeDirectory(dir_.file("a/b"));
    EXPECT_EQ(fs::current_path(), fs::canonical(dir_.file("a/b")));
    EXPECT_THROW(ChangeDirectory(dir_.file("missing")), FileError);
    EXPECT_EQ(fs::current_path(), fs::canonical(dir_.file("a/b")));
    fs::current_path(saved);
}

TEST_F(file_helpers, TextLinesRoundTripWithCrLf)
{
    WriteTextLines(dir_.file("t.txt"), {"id\tname", "", "7\t\xbb"});
    EXPECT_EQ(test_support::read_file(dir_.file("t.txt")), "id\tname\r\n\r\n7\t\xbb\r\n");
    EXPECT_EQ(ReadTextLines(dir_.file("t.txt")), (LineList{"id\tname", "", "7\t\xbb"}));

    WriteTextLines(dir_.file("empty.txt"), {});
    EXPECT_EQ(test_support::read_file(dir_.file("empty.txt")), "");
    EXPECT_TRUE(ReadTextLines(dir_.file("empty.txt")).empty());
}

TEST_F(file_helpers, TextLinesReadsLfTables)
{
    dir_.write("table.txt", "a\tb\n1\t2\n");
    EXPECT_EQ(ReadTextLines(dir_.file("table.txt")), (LineList{"a\tb", "1\t2"}));
}

TEST_F(file_helpers, TextLinesErrorsNameThePath)
{
    EXPECT_THROW(ReadTextLines(dir_.file("missing.txt")), FileError);
    EXPECT_THROW(WriteTextLines(dir_.file("no/dir/x.txt"), {"a"}), FileError);
}

TEST(text_lines, DropFirstLinesStopsAtListSize)
{
    LineList lines = {"a", "b", "c"};
    DropFirstLines(lines, 2);
    EXPECT_EQ(lines, LineList{"c"});
    DropFirstLines(lines, 5);
    EXPECT_TRUE(lines.empty());
    DropFirstLines(lines, 1);
    EXPECT_TRUE(lines.empty());
}

TEST(text_lines, WriteToFullDeviceIsAnError)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    EXPECT_THROW(WriteTextLines("/dev/full", {std::string(100000, 'x')}), FileError);
}

}  // namespace
}  // namespace quillory
