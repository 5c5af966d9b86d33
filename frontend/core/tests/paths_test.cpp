// The names the workflows derive: the stem and kind of a chosen file, the
// directory layout below P and the chronicle directories.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "native_paths.h"
#include "paths.h"

namespace quillory {
namespace {

using testing_ui::native;

// The workflows put the names of definitions and work files together from the stem, so its dot
// belongs to it: "weapons." and "ddf" give "weapons.ddf". It ends at the first dot, whereas the
// extension and the text kind tested below go by the last one.
TEST(paths, StemIsUpToAndIncludingTheFirstDot)
{
    struct {
        const char* name;
        const char* stem;
    } cases[] = {
        {"weapons.dat", "weapons."},   {"a.b.dat", "a."}, {"readme", ""}, {".hidden", "."}, {"trailing.", "trailing."},
        {"my items.dat", "my items."}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Stem(c.name), c.stem) << c.name;
}

// Where the save dialogs open and which extension they append.
TEST(paths, DirectoryAndExtensionOfTheOpenedFile)
{
    // For "my items.v2.INI" the extension is "INI", after the last dot and in its own case. The
    // directory keeps its final separator, and a bare name has an empty one.
    struct {
        std::string path;
        std::string directory;
        std::string extension;
    } cases[] = {
        {native("/games/T/weapons.dat"), native("/games/T/"), "dat"},
        {native("/games/my items.v2.INI"), native("/games/"), "INI"},
        {native("/games/readme"), native("/games/"), ""},
        {"weapons.dat", "", "dat"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DirectoryOf(c.path), c.directory) << c.path;
        EXPECT_EQ(ExtensionOf(FileNameOf(c.path)), c.extension) << c.path;
    }
}

TEST(paths, TextKindByLastExtensionInAnyCase)
{
    // The dot is needed: ".ini" is a text file, "ini" is not.
    struct {
        const char* name;
        bool text;
    } cases[] = {
        {"system.ini", true}, {"SYSTEM.INI", true},   {"strings.Int", true}, {"a.dat.ini", true},
        {"a.ini.dat", false}, {"weapons.dat", false}, {"readme", false},     {"ini", false},
        {"x.inix", false},    {".ini", true},         {"x.in", false},       {"x.", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsTextFileName(c.name), c.text) << c.name;
}

TEST(paths, LayoutBelowProgramDirectory)
{
    // With or without a final separator the same layout must come out.
    for (const std::string program : {"/opt/quillory/", "/opt/quillory"}) {
        Paths paths = MakePaths(native(program));
        EXPECT_EQ(paths.program, native("/opt/quillory/"));
        EXPECT_EQ(paths.work, native("/opt/quillory/temp/"));
        EXPECT_EQ(paths.encdec, native("/opt/quillory/QxEncDec281/"));
        EXPECT_EQ(paths.converter, native("/opt/quillory/Qx Asm & Dis-Asm 0981/"));
    }
    // Relative to either tool directory: one step up from it lies the program directory, with temp
    // below.
    EXPECT_EQ(WorkFromToolDir(), native("../temp/"));
#ifdef _WIN32
    EXPECT_EQ(kEncDecProgram, "qxencdec.exe");
#else
    EXPECT_EQ(kEncDecProgram, "qxencdec");
#endif
}

TEST(paths, Chronicles)
{
    EXPECT_EQ(ChronicleDirectory(Chronicle::C5), native("C5/"));
    EXPECT_EQ(ChronicleDirectory(Chronicle::C6), native("C6/"));
    EXPECT_EQ(ChronicleEdition(Chronicle::C5), "Cinderveil");
    EXPECT_EQ(ChronicleEdition(Chronicle::C6), "Duskmere");
}

TEST(paths, RunningProgramDirectoryHoldsThisTest)
{
    std::string dir = RunningProgramDirectory();
    // An assertion, as back() on an empty string would be undefined.
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), kSeparator[0]);
    // Compared as directories and not as text, since the two may be spelled differently.
    EXPECT_TRUE(testing_ui::same_directory(dir, QUILLORY_TEST_BINARY_DIR)) << dir;
}

}  // namespace
}  // namespace quillory
