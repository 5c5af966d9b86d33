// The directory that a message names for an output path: trailing
// separators dropped, roots kept, "." for a bare name.
#include <gtest/gtest.h>

#include <string>

#include "file_system.h"

namespace {

struct name_case {
    const char* path;
    const char* directory;
    bool windows_only;
};

const name_case name_cases[] = {
    {"out.txt", ".", false},
    {"no/such/out.txt", "no/such", false},
    {"/tmp/x/out.txt", "/tmp/x", false},
    {"/out.txt", "/", false},
    {"a//out.txt", "a", false},
    {"//out.txt", "/", false},
    {"C:\\Games\\out.txt", "C:\\Games", true},
    {"C:\\out.txt", "C:\\", true},
    {"C:out.txt", "C:", true},
    {"x/y\\out.txt", "x/y", true},
};

TEST(directory_name, names_the_directory_as_a_message_shows_it)
{
#ifdef _WIN32
    const bool windows = true;
#else
    const bool windows = false;
#endif
    for (const name_case& c : name_cases) {
        if (c.windows_only && !windows)
            continue;
        EXPECT_EQ(platform::directory_name(c.path), c.directory) << c.path;
    }
}

}  // namespace
