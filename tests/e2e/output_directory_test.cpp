// An output whose directory refuses a new file (missing, not a directory,
// not writable): every output of both converters names that directory and
// the system's reason before its own line, and nothing is written anywhere.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "converter_files.h"

namespace {

using namespace file_safety;
using test_support::scratch_dir;

struct directory_case {
    const char* what;
    const char* output;     // in the scratch directory
    const char* directory;  // as the message names it
    int reason;             // errno of the refusal on POSIX
    int windows_reason;     // and on Windows
    bool needs_permissions;
};

const directory_case directory_cases[] = {
    {"a missing directory", "no/such/out", "no/such", ENOENT, ENOENT, false},
    {"a file where the directory should be", "t.ddf/out", "t.ddf", ENOTDIR, ENOENT, false},
    {"a directory without write permission", "locked/out", "locked", EACCES, EACCES, true},
};

// Whether the case can be made here: permissions bind no superuser, and a
// Windows directory's read-only attribute does not stop new files.
bool possible_here(const directory_case& c)
{
#ifdef _WIN32
    return !c.needs_permissions;
#else
    return !c.needs_permissions || ::geteuid() != 0;
#endif
}

int reason_here(const directory_case& c)
{
    return windows_host ? c.windows_reason : c.reason;
}

std::string directory_line(const directory_case& c)
{
    return std::string("Cannot create a file in directory '") + c.directory + "' (" + std::strerror(reason_here(c)) +
           ").\n";
}

void make_locked_directory(const scratch_dir& dir)
{
    std::filesystem::create_directory(dir.file("locked"));
    std::filesystem::permissions(dir.file("locked"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
}

TEST(output_directory, the_table_and_the_dat_file_name_the_directory_that_refused_them)
{
    for (const converter& c : converters()) {
        const std::string own_line =
            std::string(c.name) == "qxasm" ? "Cannot open output DAT file '" : "Cannot open output file '";
        for (const directory_case& d : directory_cases) {
            if (!possible_here(d))
                continue;
            SCOPED_TRACE(std::string(c.name) + ", " + d.what);
            scratch_dir dir;
            dir.write("t.ddf", id_ddf);
            dir.write(c.input, c.input_bytes);
            make_locked_directory(dir);
            auto r = run(c, dir, {"-d", "t.ddf", c.input, d.output});
            EXPECT_EQ(r.out, c.banner + directory_line(d) + own_line + d.output + "'.\n" + pooler_line);
            EXPECT_EQ(r.exit_code, 255);
            EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{c.input, "locked", "t.ddf"}));
        }
    }
}

// The export is written after a table that succeeded: the run still
// succeeds, and the message says why the export is missing.
TEST(output_directory, the_export_names_the_directory_that_refused_it)
{
    const converter c = converters()[0];
    for (const directory_case& d : directory_cases) {
        if (!possible_here(d))
            continue;
        SCOPED_TRACE(d.what);
        scratch_dir dir;
        dir.write("t.ddf", id_ddf);
        dir.write(c.input, c.input_bytes);
        make_locked_directory(dir);
        auto r = run(c, dir, {"-d", "t.ddf", "-e", d.output, c.input, c.output});
        const std::string end = directory_line(d) + "Cannot open export file '" + d.output + "'.\n" + pooler_line;
        EXPECT_TRUE(r.out.size() > end.size() && r.out.compare(r.out.size() - end.size(), end.size(), end) == 0)
            << r.out;
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(test_support::read_file(dir.file(c.output)), c.output_bytes);
    }
}

}  // namespace
