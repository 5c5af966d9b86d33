// qxdiff: compares two text tables by record and column, or applies a
// difference table to another table.
#include "driver.h"

#if defined(_WIN32)
#include "utf16_names.h"

// The command line as UTF-16, so that names outside the ANSI code page
// arrive whole; the run sees them as UTF-8.
int wmain(int argc, wchar_t** argv)
{
    return platform::run_with_utf8_arguments(argc, argv, qxdiff::qxdiff_main);
}
#else
int main(int argc, char** argv)
{
    return qxdiff::qxdiff_main(argc, argv);
}
#endif
