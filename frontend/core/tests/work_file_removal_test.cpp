// Work files removed later: their names go at once, their files after a
// wait, and what an earlier removal left is taken first.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_error.h"
#include "scratch_dir.h"
#include "work_file_removal.h"

namespace quillory {
namespace {

namespace fs = std::filesystem;

class work_file_removal : public testing::Test {
protected:
    std::string work() const { return dir_.path() + "/"; }
    std::set<std::string> left() const
    {
        WaitForWorkFileRemoval();
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    test_support::scratch_dir dir_;
};

TEST_F(work_file_removal, NamesGoAndFilesFollowMissingOnesIncluded)
{
    dir_.write("items.dat", std::string(1 << 16, 'x'));
    dir_.write("dec-items.dat", "y");
    dir_.write("new-items.ddf", "kept");
    std::size_t moved = 99;
    RemoveWorkFilesLater(work(), {"items.dat", "never-made.txt", "dec-items.dat"}, moved);
    EXPECT_EQ(moved, 3u);
    EXPECT_FALSE(fs::exists(dir_.file("items.dat")));
    EXPECT_FALSE(fs::exists(dir_.file("dec-items.dat")));
    EXPECT_EQ(left(), std::set<std::string>{"new-items.ddf"});
}

TEST_F(work_file_removal, SameNamesAgainRightAfterward)
{
    // The second run's files take the waiting names of the first.
    for (int run = 0; run < 3; ++run) {
        dir_.write("items.dat", "run " + std::to_string(run));
        std::size_t moved = 0;
        RemoveWorkFilesLater(work(), {"items.dat"}, moved);
        EXPECT_EQ(moved, 1u);
    }
    EXPECT_TRUE(left().empty());
}

TEST_F(work_file_removal, LeftoversOfAnEarlierRunGoFirst)
{
    dir_.write(std::string(kRemovalPrefix) + "items.dat", "from a run that ended early");
    dir_.write("items.txt", "z");
    std::size_t moved = 0;
    RemoveWorkFilesLater(work(), {"items.txt"}, moved);
    EXPECT_TRUE(left().empty());
}

TEST_F(work_file_removal, NameThatCannotGoRaisesAfterThoseBefore)
{
    dir_.write("a.dat", "a");
    fs::create_directory(dir_.file("b.dat"));
    dir_.write("c.dat", "c");
    std::size_t moved = 0;
    try {
        RemoveWorkFilesLater(work(), {"a.dat", "b.dat", "c.dat"}, moved);
        FAIL() << "no FileError";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), work() + "b.dat");
        EXPECT_EQ(std::string(error.what()).rfind("Cannot delete file", 0), 0u) << error.what();
    }
    EXPECT_EQ(moved, 1u);
    // The one before is removed all the same; the one after is untouched.
    EXPECT_EQ(left(), (std::set<std::string>{"b.dat", "c.dat"}));
}

}  // namespace
}  // namespace quillory
