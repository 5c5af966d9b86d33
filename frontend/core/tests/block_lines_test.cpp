// A save writes the editor's lines straight from its blocks; the bytes must
// be those of its text joined and cut into lines (SplitLines), then written
// with CR LF after each line, whatever breaks or NULs a block holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "file_error.h"
#include "text_lines.h"

namespace {

namespace fs = std::filesystem;

// Feeds the writers block by block through TextBlocks, while Joined gives the same text in one
// piece, so both sides of a comparison start from one list.
class Blocks final : public quillory::TextBlocks {
public:
    explicit Blocks(std::vector<std::string> blocks) : blocks_(std::move(blocks)) {}
    std::size_t Count() const override { return blocks_.size(); }
    // The view points into blocks_ and holds only while this object lives; at() throws on a bad
    // index, so a writer that reads past Count fails the test.
    std::string_view Block(std::size_t index) const override { return blocks_.at(index); }

    std::string Joined() const
    {
        // A separator goes between blocks and none after the last: {"a"} gives "a", {"a", ""}
        // gives "a\n", and both {} and {""} give an empty text.
        std::string text;
        for (std::size_t k = 0; k < blocks_.size(); ++k)
            text += (k > 0 ? "\n" : "") + blocks_[k];
        return text;
    }

private:
    std::vector<std::string> blocks_;
};

std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps CR LF visible on Windows. A file that cannot be opened reads as an empty
    // string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct ScratchDir {
    fs::path path = fs::temp_directory_path() /
                    ("quillory-block-lines-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ScratchDir()
    {
        // The name comes from the seed and the running test, so it can recur; leftovers are
        // cleared before the directory is made.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchDir() { fs::remove_all(path); }
    std::string File(const char* name) const { return (path / name).string(); }
};

struct Case {
    const char* name;
    std::vector<std::string> blocks;
};

std::vector<std::string> ManyBlocks()
{
    // More than one write's worth of lines, each block a line.
    std::vector<std::string> blocks;
    for (int k = 0; k < 3000; ++k)
        blocks.push_back(std::to_string(k) + "\t" + std::string(500, char('a' + k % 26)));
    blocks.emplace_back();
    return blocks;
}

// Texts that hold a NUL are built with their length, 3 for "y\0z" and 4 for "a\r\0b", since a
// plain literal would stop at the NUL.
const Case kCases[] = {
    {"no block", {}},
    {"one empty block", {""}},
    {"a line without its break", {"a"}},
    {"a final break", {"a", ""}},
    {"empty lines between", {"a", "", "", "b", ""}},
    {"CR before the separator is one break", {"a\r", "b\r", ""}},
    {"CR inside a block", {"ab\rcd", "e"}},
    {"CR CR at the end", {"a\r\r", ""}},
    {"a last block of one CR", {"a", "\r"}},
    {"LF inside a block", {"a\nb", "c"}},
    {"a NUL ends the text", {"x", std::string("y\0z", 3), "w", ""}},
    {"a NUL after a CR", {std::string("a\r\0b", 4), "c"}},
    {"bytes 128 to 255 and tabs", {"id\tname", "1\t\xe4\xa0\xff", ""}},
    {"a line longer than a write", {std::string(3 << 20, 'x'), "b", ""}},
    {"many lines", ManyBlocks()},
};

TEST(block_lines, WriteTheBytesOfTheJoinedTextsLines)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case and removed at its end, so no case sees another's files.
        const ScratchDir dir;
        const Blocks blocks(c.blocks);
        quillory::WriteTextLines(dir.File("expected"), quillory::SplitLines(blocks.Joined()));
        const std::string expected = ReadFile(dir.File("expected"));

        quillory::WriteBlockLines(dir.File("written"), blocks);
        EXPECT_EQ(ReadFile(dir.File("written")), expected);

        // Replacing a file the user chose gives the same bytes in its place.
        std::ofstream(dir.File("replaced"), std::ios::binary) << "an older and longer content\r\n\r\n";
        // The older file is closed by now, as its stream was a temporary that ended with its
        // statement.
        quillory::ReplaceBlockLines(dir.File("replaced"), blocks);
        EXPECT_EQ(ReadFile(dir.File("replaced")), expected);
    }
}

TEST(block_lines, AFileThatCannotBeCreatedIsAFileError)
{
    const ScratchDir dir;
    const Blocks blocks({"a", "b"});
    EXPECT_THROW(quillory::WriteBlockLines(dir.File("missing/table.txt"), blocks), quillory::FileError);
    EXPECT_THROW(quillory::ReplaceBlockLines(dir.File("missing/table.txt"), blocks), quillory::FileError);
    // Neither call may make the missing parent directory on its way to failing.
    EXPECT_FALSE(fs::exists(dir.path / "missing"));
}

}  // namespace
