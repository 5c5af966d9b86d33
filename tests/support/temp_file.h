// An anonymous temporary file for tests that need a FILE*: std::tmpfile()
// where it works, and on Windows a uniquely named file that is deleted when
// closed (the C runtime's tmpfile() there writes to the drive's root and
// fails when several test programs run at once).
#pragma once

#include <cstdio>

namespace test_support {

// A new empty file opened for update in binary mode, removed when closed;
// nullptr when none can be made.
std::FILE* temporary_file();

}  // namespace test_support
