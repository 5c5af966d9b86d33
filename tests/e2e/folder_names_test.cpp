// Both converters, and qxdiff, wherever players unpack them: absolute paths through a
// folder named in Cyrillic and Japanese letters, file names in such letters,
// and paths longer than the 260 characters of Windows' plain form. The round
// trip comes back byte for byte, and a message names the path readably
// (UTF-8 to a pipe).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "converter_lines.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::program_result;
using test_support::run_program;
using test_support::scratch_dir;

const std::string banner_disasm = test_support::banner_of("disasm");
using test_support::pooler_line;

const std::string ddf_text = "{\n UINT id;\n ASCF name;\n}\n";
// Two records, (1, sword) and (2, shield); an ASCF text is its length + 1
// as one byte here, the letters and a NUL.
const std::string dat_bytes = std::string("\x02\0\0\0", 4) + std::string("\x01\0\0\0", 4) +
                              std::string("\x06sword\0", 7) + std::string("\x02\0\0\0", 4) +
                              std::string("\x07shield\0", 8) + test_support::dat_trailer;
const std::string table_text = "id\tname\n1\tsword\n2\tshield\n";

// A path from UTF-8 (a std::string path is taken in the ANSI code page on
// Windows).
fs::path utf8_path(const std::string& s)
{
    return fs::path(std::u8string(s.begin(), s.end()));
}

std::string utf8_of(const fs::path& p)
{
    std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

// The path for this test's own file calls: on Windows in the \\?\ form,
// which every call takes at any length.
fs::path for_test_io(const fs::path& p)
{
#ifdef _WIN32
    return fs::path(L"\\\\?\\" + fs::absolute(p).make_preferred().wstring());
#else
    return p;
#endif
}

void write_bytes(const fs::path& p, const std::string& bytes)
{
    std::ofstream f(for_test_io(p), std::ios::binary);
    f << bytes;
    ASSERT_TRUE(f.good()) << utf8_of(p);
}

std::optional<std::string> read_bytes(const fs::path& p)
{
    std::ifstream f(for_test_io(p), std::ios::binary);
    if (!f)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The names in a folder, "." and ".." left out.
std::vector<std::string> names_in(const fs::path& folder)
{
    std::vector<std::string> names;
#ifdef _WIN32
    // The system's own listing: the library's takes no \\?\ path.
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((for_test_io(folder) / L"*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(utf8_of(fs::path(name)));
    } while (FindNextFileW(h, &found));
    FindClose(h);
#else
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(utf8_of(e.path().filename()));
#endif
    return names;
}

struct place_case {
    const char* what;
    std::vector<std::string> folders;  // below the scratch directory, in UTF-8
    const char* stem;                  // of every file name
};

// 47 characters: five of them take a path well past 260.
const std::string long_folder = "a folder with a long name to pass the old limit";

const place_case places[] = {
    {"a folder in Cyrillic and Japanese letters",
     {"\xd0\x98\xd0\xb3\xd1\x80\xd1\x8b \xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0"},
     "weapons"},  // "Игры ゲーム"
    {"file names in such letters",
     {"\xd0\x98\xd0\xb3\xd1\x80\xd1\x8b"},
     "\xd0\xbe\xd1\x80\xd1\x83\xd0\xb6\xd0\xb8\xd0\xb5 \xe6\xad\xa6\xe5\x99\xa8"},  // "Игры", "оружие 武器"
    {"a path longer than 260 characters", {long_folder, long_folder, long_folder, long_folder, long_folder}, "weapons"},
    {"a long path through a Greek folder",
     {long_folder, long_folder, long_folder, long_folder, "\xce\x8c\xcf\x80\xce\xbb\xce\xb1", long_folder},
     "\xce\xb8"},  // "Όπλα", "θ"
};

TEST(folder_names, both_converters_take_absolute_paths_in_any_folder)
{
    for (const place_case& c : places) {
        SCOPED_TRACE(c.what);
        scratch_dir dir;
        fs::path folder = fs::absolute(fs::path(dir.path()));
        for (const std::string& f : c.folders)
            folder /= utf8_path(f);
        fs::create_directories(for_test_io(folder));
        auto file = [&](const char* suffix) { return folder / utf8_path(std::string(c.stem) + suffix); };
        write_bytes(file(".ddf"), ddf_text);
        write_bytes(file(".dat"), dat_bytes);
        if (c.folders.size() > 2) {
            EXPECT_GT(utf8_of(file(".dat")).size(), 260u);
        }

        program_result r = run_program(test_support::qxdisasm_path(),
                                       {"-d", utf8_of(file(".ddf")), "-e", utf8_of(file("-new.ddf")),
                                        utf8_of(file(".dat")), utf8_of(file(".txt"))},
                                       dir.path());
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(read_bytes(file(".txt")), table_text);
        r = run_program(test_support::qxasm_path(),
                        {"-d", utf8_of(file("-new.ddf")), utf8_of(file(".txt")), utf8_of(file("-new.dat"))},
                        dir.path());
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(read_bytes(file("-new.dat")), dat_bytes);

        // An output replaced in such a folder: the new file, no temporary left.
        write_bytes(file(".txt"), "old table\n");
        r = run_program(test_support::qxdisasm_path(),
                        {"-d", utf8_of(file(".ddf")), utf8_of(file(".dat")), utf8_of(file(".txt"))}, dir.path());
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(read_bytes(file(".txt")), table_text);
        EXPECT_EQ(names_in(folder).size(), 5u);  // .ddf, .dat, .txt, -new.ddf, -new.dat

#ifdef _WIN32
        // A trailing dot is no part of a Windows name, at any length: the
        // table is out.txt, never a file that only the \\?\ form could reach.
        r = run_program(test_support::qxdisasm_path(),
                        {"-d", utf8_of(file(".ddf")), utf8_of(file(".dat")), utf8_of(file("-dot.txt."))}, dir.path());
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(read_bytes(file("-dot.txt")), table_text);
        EXPECT_EQ(names_in(folder).size(), 6u);
#endif

        // The input under another spelling is still the input, at any length.
        r = run_program(test_support::qxdisasm_path(),
                        {"-d", utf8_of(file(".ddf")), utf8_of(file(".dat")),
                         utf8_of(folder / "." / utf8_path(std::string(c.stem) + ".dat"))},
                        dir.path());
        EXPECT_EQ(r.out, banner_disasm + "Please use different file names.\n\n" + pooler_line);
        EXPECT_EQ(read_bytes(file(".dat")), dat_bytes);

        // qxdiff reads and writes there too.
        write_bytes(file("-edited.txt"), "id\tname\n1\tsword\n2\tbuckler\n");
        r = run_program(test_support::qxdiff_path(),
                        {"-o", utf8_of(file("-changes.txt")), utf8_of(file(".txt")), utf8_of(file("-edited.txt"))},
                        dir.path());
        EXPECT_EQ(r.exit_code, 1) << r.out;  // the tables differ
        EXPECT_EQ(read_bytes(file("-changes.txt")), "key\tcolumn\told\tnew\n2\tname\tshield\tbuckler\n");

        // The name in a message is the one given, in UTF-8.
        std::string missing = utf8_of(file("-missing.dat"));
        r = run_program(test_support::qxdisasm_path(), {"-d", utf8_of(file(".ddf")), missing, utf8_of(file(".out"))},
                        dir.path());
        EXPECT_EQ(r.out, banner_disasm + "Cannot open DAT file '" + missing + "'.\n" + pooler_line);
        EXPECT_EQ(r.exit_code, 255);
        std::error_code ignored;
        fs::remove_all(for_test_io(fs::absolute(fs::path(dir.path()))), ignored);
    }
}

}  // namespace
