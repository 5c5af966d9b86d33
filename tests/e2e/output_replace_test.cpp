// How both converters replace an output: the old file stays until the new
// one is complete (a full disk keeps it, the export's too), a symbolic link
// is written through to its target and stays a link, a FIFO is written into
// and stays a FIFO, the replaced file's mode and owner are kept, a long name
// still fits, and the new file is on the disk before the rename.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "converter_files.h"
#include "file_size_limit.h"

namespace {

using namespace file_safety;
using test_support::file_exists;
using test_support::read_file;
using test_support::scratch_dir;

namespace fs = std::filesystem;

// A scratch directory holding the definition and c's input.
struct prepared {
    explicit prepared(const converter& c)
    {
        dir.write("t.ddf", id_ddf);
        dir.write(c.input, c.input_bytes);
    }
    scratch_dir dir;
};

TEST(output_replace, an_existing_output_is_replaced_by_the_complete_file)
{
    for (const converter& c : converters()) {
        SCOPED_TRACE(c.name);
        prepared p(c);
        p.dir.write(c.output, std::string(100000, 'o'));
        auto r = run(c, p.dir, {"-d", "t.ddf", c.input, c.output});
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(read_file(p.dir.file(c.output)), c.output_bytes);
        EXPECT_EQ(names_in(p.dir.path()), (std::vector<std::string>{c.input, c.output, "t.ddf"}));
    }
}

// The name of 250 letters plus an extension is 254 bytes, within the usual
// limit of 255; the temporary name beside it must not be longer.
TEST(output_replace, an_output_name_near_the_file_system_limit)
{
#ifdef _WIN32
    GTEST_SKIP() << "the whole path would pass Windows' MAX_PATH";
#else
    for (const converter& c : converters()) {
        SCOPED_TRACE(c.name);
        prepared p(c);
        const std::string name = std::string(250, 'n') + fs::path(c.output).extension().string();
        auto r = run(c, p.dir, {"-d", "t.ddf", c.input, name});
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(read_file(p.dir.file(name)), c.output_bytes);
        EXPECT_EQ(names_in(p.dir.path()).size(), 3u);
    }
#endif
}

TEST(output_replace, a_full_disk_keeps_the_old_output)
{
#ifdef _WIN32
    GTEST_SKIP() << "the file-size limit that stands in for a full disk is POSIX";
#else
    for (const converter& c : converters()) {
        SCOPED_TRACE(c.name);
        prepared p(c);
        p.dir.write(c.output, "old output");
        test_support::program_result r;
        {
            test_support::file_size_limit limit(c.output_bytes.size() - 1);
            r = run(c, p.dir, {"-d", "t.ddf", c.input, c.output});
        }
        EXPECT_EQ(r.exit_code, 255) << r.out;
        EXPECT_EQ(read_file(p.dir.file(c.output)), "old output");
        EXPECT_EQ(names_in(p.dir.path()), (std::vector<std::string>{c.input, c.output, "t.ddf"}));
    }
#endif
}

// The export is written like the table: on a full disk the old export stays
// (the run keeps its success: the table is complete).
TEST(output_replace, a_full_disk_keeps_the_old_export)
{
#ifdef _WIN32
    GTEST_SKIP() << "the file-size limit that stands in for a full disk is POSIX";
#else
    const converter c = converters()[0];
    prepared p(c);
    p.dir.write("x.ddf", "old export");
    test_support::program_result r;
    {
        // Room for the five bytes of the table, not for the export.
        test_support::file_size_limit limit(32);
        r = run(c, p.dir, {"-d", "t.ddf", "-e", "x.ddf", c.input, c.output});
    }
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("\nCannot write export file 'x.ddf'.\n" + pooler_line), std::string::npos) << r.out;
    EXPECT_EQ(read_file(p.dir.file("x.ddf")), "old export");
    EXPECT_EQ(read_file(p.dir.file(c.output)), c.output_bytes);
    EXPECT_EQ(names_in(p.dir.path()), (std::vector<std::string>{c.input, c.output, "t.ddf", "x.ddf"}));

    // With room, the new export replaces the old one.
    r = run(c, p.dir, {"-d", "t.ddf", "-e", "x.ddf", c.input, c.output});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(read_file(p.dir.file("x.ddf")).value_or("").substr(0, 9), "FS = \"\\t\"");
    EXPECT_EQ(names_in(p.dir.path()).size(), 4u);
#endif
}

#ifndef _WIN32

struct link_case {
    const char* what;
    const char* link_target;  // as stored in the link, relative to the link's directory
    bool target_exists;
};

// An output that is a symbolic link stays one; its target gets the table,
// and the temporary file lands beside the target, not beside the link.
TEST(output_replace, a_symbolic_link_is_written_through)
{
    const link_case cases[] = {
        {"a link to a file in another directory", "real/target", true},
        {"a link to a link", "hop", true},
        {"a dangling link", "real/target", false},
    };
    for (const converter& c : converters()) {
        for (const link_case& l : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + l.what);
            prepared p(c);
            fs::create_directory(p.dir.file("real"));
            if (l.target_exists)
                p.dir.write("real/target", "old target");
            fs::create_symlink("real/target", p.dir.file("hop"));
            fs::create_symlink(l.link_target, p.dir.file(c.output));
            auto r = run(c, p.dir, {"-d", "t.ddf", c.input, c.output});
            EXPECT_EQ(r.exit_code, 0) << r.out;
            EXPECT_TRUE(fs::is_symlink(p.dir.file(c.output)));
            EXPECT_EQ(fs::read_symlink(p.dir.file(c.output)).string(), l.link_target);
            EXPECT_EQ(read_file(p.dir.file("real/target")), c.output_bytes);
            EXPECT_EQ(names_in(p.dir.file("real")), (std::vector<std::string>{"target"}));
            EXPECT_EQ(names_in(p.dir.path()), (std::vector<std::string>{"hop", c.input, c.output, "real", "t.ddf"}));
        }
    }
}

// A FIFO (like a device) is written into, never renamed over.
TEST(output_replace, a_fifo_is_written_into_and_stays_a_fifo)
{
    for (const converter& c : converters()) {
        SCOPED_TRACE(c.name);
        prepared p(c);
        const std::string fifo = p.dir.file(c.output);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::string got;
        std::thread reader([&] { got = read_file(fifo).value_or("(unreadable)"); });
        auto r = run(c, p.dir, {"-d", "t.ddf", c.input, c.output});
        reader.join();
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(got, c.output_bytes);
        EXPECT_TRUE(fs::is_fifo(fifo));
        EXPECT_EQ(names_in(p.dir.path()), (std::vector<std::string>{c.input, c.output, "t.ddf"}));
    }
}

struct stat_of {
    explicit stat_of(const std::string& path) { ok = ::stat(path.c_str(), &st) == 0; }
    struct stat st {};
    bool ok = false;
};

// A private output stays private; a new output gets what the umask leaves.
TEST(output_replace, the_replaced_file_keeps_its_mode)
{
    for (const converter& c : converters()) {
        for (mode_t mode : {0600, 0640, 0604, 0660}) {
            SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode));
            prepared p(c);
            const std::string out = p.dir.write(c.output, "old");
            ASSERT_EQ(::chmod(out.c_str(), mode), 0);
            auto r = run(c, p.dir, {"-d", "t.ddf", c.input, c.output});
            EXPECT_EQ(r.exit_code, 0) << r.out;
            EXPECT_EQ(read_file(out), c.output_bytes);
            EXPECT_EQ(stat_of(out).st.st_mode & 07777, mode);
        }
        prepared p(c);
        const mode_t mask = ::umask(0);
        ::umask(mask);
        auto r = run(c, p.dir, {"-d", "t.ddf", c.input, c.output});
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(stat_of(p.dir.file(c.output)).st.st_mode & 07777, 0666 & ~mask);
    }
}

// Run as root, the converters keep another user's file that user's.
TEST(output_replace, the_replaced_file_keeps_its_owner_and_group)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    for (const converter& c : converters()) {
        SCOPED_TRACE(c.name);
        prepared p(c);
        const std::string out = p.dir.write(c.output, "old");
        ASSERT_EQ(::chown(out.c_str(), 4242, 4343), 0);
        ASSERT_EQ(::chmod(out.c_str(), 0640), 0);
        auto r = run(c, p.dir, {"-d", "t.ddf", c.input, c.output});
        EXPECT_EQ(r.exit_code, 0) << r.out;
        stat_of s(out);
        EXPECT_EQ(s.st.st_uid, 4242u);
        EXPECT_EQ(s.st.st_gid, 4343u);
        EXPECT_EQ(s.st.st_mode & 07777, 0640u);
    }
}

// The order that lets a crash leave the old file or the new one, never a
// truncated one: the new file on the disk, the rename, the directory on the
// disk. Watched with strace, where it runs.
TEST(output_replace, the_new_file_reaches_the_disk_before_the_rename)
{
    for (const converter& c : converters()) {
        SCOPED_TRACE(c.name);
        prepared p(c);
        p.dir.write(c.output, "old");
        std::vector<std::string> args = {
            "-f",    "-qq",       "-e",     "trace=fsync,fdatasync,rename,renameat,renameat2",
            "-o",    "trace.log", c.path(), "-d",
            "t.ddf", c.input,     c.output};
        auto r = test_support::run_program("/usr/bin/strace", args, p.dir.path());
        if (r.exit_code != 0 || !file_exists(p.dir.file("trace.log")))
            GTEST_SKIP() << "strace cannot trace here: " << r.err;
        std::string trace = read_file(p.dir.file("trace.log")).value_or("");
        std::size_t rename = trace.find("rename");
        ASSERT_NE(rename, std::string::npos) << trace;
        EXPECT_NE(trace.substr(rename).find("\"" + std::string(c.output) + "\""), std::string::npos) << trace;
        EXPECT_NE(trace.substr(0, rename).find("fsync("), std::string::npos) << trace;
        EXPECT_NE(trace.substr(rename).find("fsync("), std::string::npos) << trace;
        EXPECT_EQ(read_file(p.dir.file(c.output)), c.output_bytes);
    }
}

#endif  // !_WIN32

}  // namespace
