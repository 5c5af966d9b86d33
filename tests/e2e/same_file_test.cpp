// One file in two roles: the input, the output, the export and the
// definition must be four files wherever one of them is written, whatever
// the spelling ("./t.txt", a hard link, a symbolic link; on Windows another
// case, trailing dots and spaces, backslashes, an 8.3 short name); a third
// file name is refused before anything is opened. Each refusal leaves every
// file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "converter_files.h"

namespace {

using namespace file_safety;
using test_support::read_file;
using test_support::scratch_dir;

const std::string same_names = "Please use different file names.\n";

struct spelling_case {
    const char* what;
    // Makes a second name for the file name in dir and returns it.
    std::string (*second_name)(const scratch_dir& dir, const std::string& name);
    bool posix_only;
    bool windows_only;
};

#ifdef _WIN32
// The 8.3 form of dir's file name, as the system gives it.
std::string short_name(const scratch_dir& dir, const std::string& name)
{
    std::wstring full = std::filesystem::absolute(dir.file(name)).wstring();
    std::wstring out(MAX_PATH, L'\0');
    DWORD n = GetShortPathNameW(full.c_str(), out.data(), MAX_PATH);
    out.resize(n < MAX_PATH ? n : 0);
    return std::filesystem::path(out).filename().string();
}
#endif

const spelling_case spelling_cases[] = {
    {"a ./ prefix", [](const scratch_dir&, const std::string& name) { return "./" + name; }, false, false},
    {"a detour through the directory's parent",
     [](const scratch_dir& dir, const std::string& name) {
         return "../" + std::filesystem::path(dir.path()).filename().string() + "/" + name;
     },
     false, false},
    {"a hard link",
     [](const scratch_dir& dir, const std::string& name) {
         std::filesystem::create_hard_link(dir.file(name), dir.file("hard"));
         return std::string("hard");
     },
     false, false},
    {"a symbolic link",
     [](const scratch_dir& dir, const std::string& name) {
         std::filesystem::create_symlink(name, dir.file("soft"));
         return std::string("soft");
     },
     true, false},
    {"another case",
     [](const scratch_dir&, const std::string& name) {
         std::string upper = name;
         for (char& ch : upper)
             ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
         return upper;
     },
     false, true},
    {"trailing dots and spaces", [](const scratch_dir&, const std::string& name) { return name + ". . "; }, false,
     true},
    {"backslashes and a detour", [](const scratch_dir&, const std::string& name) { return ".\\nowhere\\..\\" + name; },
     false, true},
#ifdef _WIN32
    {"an 8.3 short name", short_name, false, true},
#endif
};

bool skipped_here(const spelling_case& s)
{
    return windows_host ? s.posix_only : s.windows_only;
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
            std::string other = s.second_name(dir, c.input);
            auto r = run(c, dir, {"-d", "t.ddf", c.input, other});
            EXPECT_EQ(r.out, c.banner + same_names + "\n" + pooler_line);
            EXPECT_EQ(r.exit_code, 255);
            EXPECT_EQ(read_file(dir.file(c.input)), c.input_bytes);
            EXPECT_EQ(read_file(dir.file(other)), c.input_bytes);
        }
    }
}

// The definition is read before anything is written: an output or an export
// that names it would replace it with a table or with the export.
TEST(same_file, the_definition_is_neither_the_output_nor_the_export)
{
    const std::string ddf_name = "weapons definition.ddf";  // long, so that its 8.3 name differs
    std::vector<spelling_case> spellings = {
        {"the same name", [](const scratch_dir&, const std::string& name) { return name; }, false, false}};
    spellings.insert(spellings.end(), std::begin(spelling_cases), std::end(spelling_cases));
    for (const converter& c : converters()) {
        for (bool as_export : {false, true}) {
            if (as_export && std::string(c.name) != "qxdisasm")
                continue;  // qxasm writes no export
            for (const spelling_case& s : spellings) {
                if (skipped_here(s))
                    continue;
                SCOPED_TRACE(std::string(c.name) + (as_export ? ", the export as " : ", the output as ") + s.what);
                scratch_dir dir;
                dir.write(ddf_name, id_ddf);
                dir.write(c.input, c.input_bytes);
                std::string other = s.second_name(dir, ddf_name);
                std::vector<std::string> args = {"-d", ddf_name, c.input, other};
                if (as_export)
                    args = {"-d", ddf_name, "-e", other, c.input, c.output};
                auto r = run(c, dir, args);
                EXPECT_EQ(r.out, c.banner + same_names + "\n" + pooler_line);
                EXPECT_EQ(r.exit_code, 255);
                EXPECT_EQ(read_file(dir.file(ddf_name)), id_ddf);
                EXPECT_FALSE(test_support::file_exists(dir.file(c.output)));
            }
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

// Before either file exists, Windows opens "OUT.txt. " as out.txt, so the
// export would replace the table just written; elsewhere such names are
// other files, and both are written.
TEST(same_file, names_not_yet_on_the_disk_compare_as_the_system_opens_them)
{
    const converter c = converters()[0];
    struct name_case {
        const char* what;
        const char* output;
        const char* export_name;
    };
    const name_case cases[] = {
        {"a trailing dot", "out.txt", "out.txt."},
        {"trailing dots and spaces", "out.txt", "out.txt . ."},
        {"another case", "out.txt", "OUT.TXT"},
        {"another case of a letter beyond ASCII", "\xc3\xa4rger.txt", "\xc3\x84RGER.txt"},  // ärger, ÄRGER
        {"another case and a trailing space", "Out.Txt", "oUT.tXT "},
    };
#ifdef _WIN32
    const bool refused = true;
#else
    const bool refused = false;
#endif
    for (const name_case& n : cases) {
        SCOPED_TRACE(n.what);
        scratch_dir dir;
        dir.write("t.ddf", id_ddf);
        dir.write(c.input, c.input_bytes);
        auto r = run(c, dir, {"-d", "t.ddf", "-e", n.export_name, c.input, n.output});
        if (refused) {
            EXPECT_EQ(r.out, c.banner + same_names + "\n" + pooler_line);
            EXPECT_EQ(r.exit_code, 255);
            EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{c.input, "t.ddf"}));
        } else {
            EXPECT_EQ(r.exit_code, 0) << r.out;
            EXPECT_EQ(read_file(dir.file(n.output)), c.output_bytes);
            EXPECT_TRUE(test_support::file_exists(dir.file(n.export_name)));
        }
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
