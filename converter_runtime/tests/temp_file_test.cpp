// A converter's temporary file can be removed while the writer still holds it
// open, as the interrupt clean-up removes it from a signal handler (a console
// handler's thread on Windows) in the middle of a write.
#include <gtest/gtest.h>

#include <string>

#include "file_system.h"
#include "scratch_dir.h"

namespace {

TEST(temp_file, is_created_beside_its_output_and_can_be_removed_while_open)
{
    test_support::scratch_dir dir;
    for (const char* prefix : {".qxasm-", ".qxdisasm-"}) {
        SCOPED_TRACE(prefix);
        std::string temp;
        int fd = platform::create_temp_beside(dir.file("out.dat"), prefix, temp);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(temp.rfind(dir.file(prefix), 0), 0u) << temp;
        ASSERT_EQ(platform::write_all(fd, "abc", 3), 0);
        platform::remove_file(temp.c_str());
        EXPECT_EQ(platform::close_file(fd), 0);
        EXPECT_FALSE(test_support::file_exists(temp));
    }
}

}  // namespace
