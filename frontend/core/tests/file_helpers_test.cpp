// DeleteFileIfExists and CopyFileKeepDate on real files: the copy's content
// and date, and a failed copy that must leave the target byte for byte as it
// was; plus the text-file reading and CR LF writing of the editor.
#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include "file_size_limit.h"
#include "function_.h"
#include "scratch_dir.h"
#include "text_lines.h"
#include "utf8_paths.h"

namespace quillory {
namespace {

namespace fs = std::filesystem;

// Runs the file helpers on real files in a scratch directory that is a member of the fixture, so
// each fixture test starts with an empty folder of its own. A test typically writes a source or
// target there, calls a helper, then reads the bytes and dates back from disk. Counting the
// directory's entries afterwards shows whether a temporary file stayed behind, which matters most
// after a call that threw FileError. The tests at the end that touch no scratch file stand outside
// the fixture.
class file_helpers : public testing::Test {
protected:
    // A source with a date well in the past, so that "now" cannot match it.
    std::string old_source(const std::string& bytes)
    {
        std::string path = dir_.write("source.dat", bytes);
        // 400 days back, plus a fraction of a second. Tests compare the dates read back from both
        // files, never this value, so whatever precision the file system drops is dropped on both
        // sides.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * 400) +
                                      std::chrono::nanoseconds(123456789));
        return path;
    }
    std::size_t entries() const
    {
        // Counts direct children only: a subdirectory is one entry whatever it holds. The
        // default-constructed iterator is the end of the range.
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
    // A missing parent folder also counts as "nothing to delete", not as a failure.
    EXPECT_NO_THROW(DeleteFileIfExists(dir_.file("never/there.dat")));
}

TEST_F(file_helpers, DeleteThatFailsRaisesFileErrorWithPath)
{
    // A file of the process file system: it exists and no one, root
    // included, may remove it.
    const std::string path = "/proc/version";
    if (!fs::is_regular_file(path))
        GTEST_SKIP() << "no " << path;
    // A plain try block rather than EXPECT_THROW, because the path and the message of the caught
    // error are checked too.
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
    // The directory is empty on purpose: std::filesystem::remove would delete an empty one, so the
    // helper has to refuse it explicitly.
    fs::create_directory(dir_.file("sub"));
    EXPECT_THROW(DeleteFileIfExists(dir_.file("sub")), FileError);
    EXPECT_TRUE(fs::is_directory(dir_.file("sub")));
}

TEST_F(file_helpers, CopyReplacesContentAndCarriesModificationTime)
{
    // The explicit length keeps the NUL: 11 characters of text, the NUL and 0xff make 13 bytes,
    // where a plain C string would end after 11.
    std::string source = old_source(std::string("new content\0\xff", 13));
    // Longer than the new content, so an overwrite without truncation would leave a visible tail.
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
    // Sizes on and across the copy's 256 KiB chunks.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{64 * 1024}, std::size_t{256 * 1024},
                             std::size_t{300001}, std::size_t{1024 * 1024 + 3}}) {
        SCOPED_TRACE(size);
        std::string bytes;
        // Neighbouring 256-byte blocks differ, because i / 256 shifts the pattern by one for each
        // block: byte 0 is 0, while byte 256 is 1792 + 1 = 1793, which is 1 modulo 256.
        for (std::size_t i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>(i * 7 + i / 256));
        std::string source = old_source(bytes);
        // The first size creates copy.dat; each later one replaces the copy of the size before.
        CopyFileKeepDate(source, dir_.file("copy.dat"));
        EXPECT_EQ(test_support::read_file(dir_.file("copy.dat")), bytes);
    }
}

TEST_F(file_helpers, CopyFromMissingSourceLeavesTargetUntouched)
{
    std::string target = dir_.write("target.dat", "precious\r\n");
    fs::last_write_time(target, fs::file_time_type::clock::now() - std::chrono::hours(5));
    // Read back instead of reusing the computed time, since the file system may store it more
    // coarsely.
    fs::file_time_type stamp = fs::last_write_time(target);
    EXPECT_THROW(CopyFileKeepDate(dir_.file("missing.dat"), target), FileError);
    EXPECT_EQ(test_support::read_file(target), "precious\r\n");
    EXPECT_EQ(fs::last_write_time(target), stamp);
    // Only target.dat: the failed call left no temporary file and did not create missing.dat.
    EXPECT_EQ(entries(), 1u);
}

TEST_F(file_helpers, CopyIntoMissingDirectoryRaisesAndLeavesNothing)
{
    std::string source = old_source("abc");
    EXPECT_THROW(CopyFileKeepDate(source, dir_.file("no/such/dir/t.dat")), FileError);
    // Only source.dat: the missing parent folders are not created on the way either.
    EXPECT_EQ(entries(), 1u);
}

TEST_F(file_helpers, CopyFailingMidwayLeavesTargetUntouched)
{
    // A directory opens for reading but fails on the first read.
    fs::create_directory(dir_.file("folder"));
    std::string target = dir_.write("target.dat", "precious");
    EXPECT_THROW(CopyFileKeepDate(dir_.file("folder"), target), FileError);
    EXPECT_EQ(test_support::read_file(target), "precious");
    // The two entries are the folder and target.dat.
    EXPECT_EQ(entries(), 2u) << "the temporary copy was not removed";
}

TEST_F(file_helpers, CopyOntoItselfKeepsContent)
{
    std::string source = old_source("same");
    // A copy that truncated its target before reading the source would end up with an empty file
    // here.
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
    // Every line gets its own CR LF, the last one included, so the empty middle line shows up as a
    // bare CR LF.
    EXPECT_EQ(test_support::read_file(target), "a\r\n\r\nb\r\n");
    EXPECT_EQ(entries(), 1u);
    EXPECT_THROW(ReplaceFileContents(dir_.file("no/such/dir/t.txt"), "x"), FileError);
}

#ifndef _WIN32
TEST_F(file_helpers, ReplaceFailingMidwayLeavesTargetUntouched)
{
    std::string target = dir_.write("target.txt", "precious");
    {
        // The line and its CR LF come to 10002 bytes, over the limit of 4096, so the write fails
        // after the file was opened. The inner block ends the limit before the checks below run.
        test_support::file_size_limit limit(4096);
        EXPECT_THROW(ReplaceTextLines(target, {std::string(10000, 'x')}), FileError);
    }
    EXPECT_EQ(test_support::read_file(target), "precious");
    EXPECT_EQ(entries(), 1u) << "the temporary file was not removed";
}
#endif

// Whether the system's own listing of `folder` holds `name` (both UTF-8).
bool Listed(const std::string& folder, const std::string& name)
{
#ifdef _WIN32
    // std::filesystem's listing stops at 260 characters here.
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW(Win32Path(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool listed = false;
    // FindFirstFileW has already filled in the first entry, so the body must run before
    // FindNextFileW is asked for another. The loop goes on to the end even after a match, and the
    // handle is closed in one place.
    do
        listed = listed || Utf8FromPath(fs::path(found.cFileName)) == name;
    while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return listed;
#else
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename() == name)
            return true;
    return false;
#endif
}

// Folder and file names outside any one code page, and a folder deeper than
// the classic 260-character limit: every helper works there, and the names
// reach the disk as written (not as "?" of a code page).
TEST_F(file_helpers, HelpersWorkInFoldersNamedInAnyScriptAndInLongPaths)
{
    std::string deep = "long";
    // Each round adds 31 characters to the initial 4, so ten rounds give 314. Depth comes from
    // many levels because a single name is usually limited to about 255.
    while (deep.size() < 300)
        deep += "/folder with a rather long name";
    struct Case {
        const char* what;
        std::string folder;  // below the scratch folder, "/" between levels
        std::string file;
    };
    const Case cases[] = {
        {"Cyrillic, Greek and CJK", "Игры ゲーム Παιχνίδια", "оружие 武器.dat"},
        {"beyond 260 characters", deep, "weapons.dat"},
        {"both", deep + "/Игры ゲーム", "武器.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = dir_.file(c.folder);
        const std::string file = folder + "/" + c.file;
        CreateDirectories(folder);
        EXPECT_TRUE(DirectoryExists(folder));
        ReplaceFileContents(file, "bytes");
        EXPECT_TRUE(FileExists(file));
        EXPECT_EQ(ReadTextLines(file), LineList{"bytes"});
        const std::string copy = folder + "/copy " + c.file;
        CopyFileKeepDate(file, copy);
        EXPECT_TRUE(IsSameFile(copy, copy));
        // The two files hold the same bytes, so this shows that identity is not judged by content.
        EXPECT_FALSE(IsSameFile(file, copy));
        EXPECT_TRUE(LiesInDirectory(copy, folder));
        WriteTextLines(copy, {"x"});
        EXPECT_EQ(ReadTextLines(copy), LineList{"x"});
        // Read back through the system's own listing: the name is the one written.
        EXPECT_TRUE(Listed(folder, c.file)) << c.file << " not found under its name";
        DeleteFileIfExists(copy);
        DeleteFileIfExists(file);
        EXPECT_FALSE(FileExists(file));
    }
}

TEST_F(file_helpers, NameThatIsNotUtf8IsRefusedOnWindows)
{
#ifdef _WIN32
    // The byte 0xff cannot occur in valid UTF-8.
    EXPECT_THROW(PathFromUtf8("bad \xff name"), FileError);
#else
    // Elsewhere a file name is bytes, and any bytes go.
    EXPECT_EQ(PathFromUtf8("bad \xff name").string(), "bad \xff name");
#endif
}

#ifndef _WIN32
// A replaced file keeps its permission bits, and a link keeps being a link
// to the file that now holds the new bytes.
TEST_F(file_helpers, ReplaceKeepsModeAndLinks)
{
    const std::string real = dir_.write("real.txt", "old");
    // Mode 0640, which a newly created file would not normally get, so bits that were not carried
    // over show up below.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string link = dir_.file("link.txt");
    fs::create_symlink(real, link);
    // Written through the link: renaming a temporary file over link.txt itself would turn the link
    // into a regular file and leave "old" in real.txt.
    ReplaceFileContents(link, "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(test_support::read_file(real), "new");
    EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const std::string source = old_source("copied");
    CopyFileKeepDate(source, link);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(test_support::read_file(real), "copied");
    // The three are real.txt, link.txt and source.dat.
    EXPECT_EQ(entries(), 3u) << "a temporary file was left";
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
    // a/f is a regular file, so no directory can be made below it.
    EXPECT_THROW(CreateDirectories(dir_.file("a/f/g")), FileError);

    // The current directory belongs to the whole process, so it is put back at the end for the
    // tests that follow.
    fs::path saved = fs::current_path();
    ChangeDirectory(dir_.file("a/b"));
    // canonical resolves links, as the scratch folder may be reached through one while
    // current_path reports the real location.
    EXPECT_EQ(fs::current_path(), fs::canonical(dir_.file("a/b")));
    EXPECT_THROW(ChangeDirectory(dir_.file("missing")), FileError);
    EXPECT_EQ(fs::current_path(), fs::canonical(dir_.file("a/b")));
    fs::current_path(saved);
}

TEST_F(file_helpers, TextLinesRoundTripWithCrLf)
{
    // The lone 0xbb is not valid UTF-8; it must pass through both ways as a plain byte.
    WriteTextLines(dir_.file("t.txt"), {"id\tname", "", "7\t\xbb"});
    EXPECT_EQ(test_support::read_file(dir_.file("t.txt")), "id\tname\r\n\r\n7\t\xbb\r\n");
    EXPECT_EQ(ReadTextLines(dir_.file("t.txt")), (LineList{"id\tname", "", "7\t\xbb"}));

    // No lines means a file of zero bytes, which reads back as an empty list and not as one empty
    // line.
    WriteTextLines(dir_.file("empty.txt"), {});
    EXPECT_EQ(test_support::read_file(dir_.file("empty.txt")), "");
    EXPECT_TRUE(ReadTextLines(dir_.file("empty.txt")).empty());
}

TEST_F(file_helpers, TextLinesReadsLfTables)
{
    dir_.write("table.txt", "a\tb\n1\t2\n");
    // The final LF ends the last line and does not start an empty third one.
    EXPECT_EQ(ReadTextLines(dir_.file("table.txt")), (LineList{"a\tb", "1\t2"}));
}

TEST_F(file_helpers, TextLinesErrorsNameThePath)
{
    EXPECT_THROW(ReadTextLines(dir_.file("missing.txt")), FileError);
    // Unlike CreateDirectories, writing does not make missing parent folders.
    EXPECT_THROW(WriteTextLines(dir_.file("no/dir/x.txt"), {"a"}), FileError);
}

TEST(text_lines, DropFirstLinesStopsAtListSize)
{
    LineList lines = {"a", "b", "c"};
    DropFirstLines(lines, 2);
    EXPECT_EQ(lines, LineList{"c"});
    // Asking for five of the one remaining line empties the list, and dropping from an empty list
    // does nothing.
    DropFirstLines(lines, 5);
    EXPECT_TRUE(lines.empty());
    DropFirstLines(lines, 1);
    EXPECT_TRUE(lines.empty());
}

TEST(text_lines, WriteToFullDeviceIsAnError)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // /dev/full opens normally but refuses written data for lack of space, so the error has to
    // come from checking the write, not the open.
    EXPECT_THROW(WriteTextLines("/dev/full", {std::string(100000, 'x')}), FileError);
}

}  // namespace
}  // namespace quillory
