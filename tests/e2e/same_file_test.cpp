// One file in two roles: the input, the output and the export must be three
// files, whatever the spelling ("./t.txt", a hard link, a symbolic link,
// another case on Windows); a third file name is refused before anything is
// opened. Each refusal leaves every file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "converter_files.h"

namespace {

using namespace file_safety;
using test_support::read_file;
using test_support::scratch_dir;

const std::string same_names = "Please use different file names.\n";

struct spelling_case {
    const char* what;
    // Makes the second name for the input in dir and returns it.
    std::string (*second_name)(const scratch_dir& dir, const converter& c);
    bool posix_only;
    bool windows_only;
};

const spelling_case spelling_cases[] = {
    {"a ./ prefix", [](const scratch_dir&, const converter& c) { return std::string("./") + c.input; }, false, false},
    {"a detour through the directory's parent",
     [](const scratch_dir& dir, const converter& c) {
         return "../" + std::filesystem::path(dir.path()).filename().string() + "/" + c.input;
     },
     false, false},
    {"a hard link",
     [](const scratch_dir& dir, const converter& c) {
         std::filesystem::create_hard_link(dir.file(c.input), dir.file("hard"));
         return std::string("hard");
     },
     false, false},
    {"a symbolic link",
     [](const scratch_dir& dir, const converter& c) {
         std::filesystem::create_symlink(c.input, dir.file("soft"));
         return std::string("soft");
     },
     true, false},
    {"another case",
     [](const scratch_dir&, const converter& c) {
         std::string upper = c.input;
         for (char& ch : upper)
             ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
         return upper;
     },
     false, true},
};

bool skipped_here(const spelling_case& s)
{
#ifdef _WIN32
    return s.posix_only;
#else
    return s.windows_only;
#endif
}

TEST(same_file, the_input_under_another_name_is_not_the_output)
{
    for (const converter& c : converters()) {
        for (const spelling_case& s : spelling_cases) {
            if (skipped_here(s))
                continue;
            SCOPED_TRACE(std::string(c.name) + ", " + s.what);
            scratch_dir dir;
            dir.write("t.ddf", id_ddf);
            dir.write(c.input, c.input_bytes);
            std::string other = s.second_name(dir, c);
            auto r = run(c, dir, {"-d", "t.ddf", c.input, other});
            EXPECT_EQ(r.out, c.banner + same_names + "\n" + pooler_line);
            EXPECT_EQ(r.exit_code, 255);
            EXPECT_EQ(read_file(dir.file(c.input)), c.input_bytes);
            EXPECT_EQ(read_file(dir.file(other)), c.input_bytes);
        }
    }
}

// Names that are different files still convert, also when one does not
// exist yet and its spelling resembles the input's.
TEST(same_file, different_files_convert)
{
    for (const converter& c : converters()) {
        SCOPED_TRACE(c.name);
        scratch_dir dir;
        dir.write("t.ddf", id_ddf);
        dir.write(c.input, c.input_bytes);
        std::filesystem::create_directory(dir.file("sub"));
        std::string copy = std::string("sub/") + c.input;  // same final name, other directory
        auto r = run(c, dir, {"-d", "t.ddf", c.input, copy});
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(read_file(dir.file(copy)), c.output_bytes);
    }
}

// The export is written after the table: were it the input or the output,
// it would replace one of them.
TEST(same_file, the_export_is_neither_the_input_nor_the_output)
{
    const converter c = converters()[0];
    struct export_case {
        const char* what;
        const char* export_name;
        bool output_exists;
    };
    const export_case cases[] = {
        {"the input", "in.dat", true},
        {"the input under another spelling", "./in.dat", true},
        {"the existing output under another spelling", "./out.txt", true},
        {"the new output under another spelling", "./out.txt", false},
    };
    for (const export_case& e : cases) {
        SCOPED_TRACE(e.what);
        scratch_dir dir;
        dir.write("t.ddf", id_ddf);
        dir.write(c.input, c.input_bytes);
        if (e.output_exists)
            dir.write(c.output, "old table\n");
        auto r = run(c, dir, {"-d", "t.ddf", "-e", e.export_name, c.input, c.output});
        EXPECT_EQ(r.out, c.banner + same_names + "\n" + pooler_line);
        EXPECT_EQ(r.exit_code, 255);
        EXPECT_EQ(read_file(dir.file(c.input)), c.input_bytes);
        if (e.output_exists)
            EXPECT_EQ(read_file(dir.file(c.output)), "old table\n");
        else
            EXPECT_FALSE(test_support::file_exists(dir.file(c.output)));
    }
}

// "qxdisasm -d w.ddf *.dat out.txt" with a.dat and b.dat: the glob's second
// match must not become the output.
TEST(same_file, a_third_file_name_is_refused_before_anything_is_opened)
{
    for (const converter& c : converters()) {
        SCOPED_TRACE(c.name);
        scratch_dir dir;
        dir.write("t.ddf", id_ddf);
        dir.write("a", c.input_bytes);
        dir.write("b", c.input_bytes);
        for (const std::vector<std::string>& args : {std::vector<std::string>{"-d", "t.ddf", "a", "b", "out"},
                                                     {"a", "b", "out", "-d", "t.ddf"},
                                                     {"-d", "t.ddf", "--", "a", "b", "out"}}) {
            auto r = run(c, dir, args);
            EXPECT_EQ(r.out, c.banner + "Too many file names.\n\n" + c.usage + pooler_line);
            EXPECT_EQ(r.exit_code, 255);
            EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"a", "b", "t.ddf"}));
            EXPECT_EQ(read_file(dir.file("b")), c.input_bytes);
        }
    }
}

}  // namespace
