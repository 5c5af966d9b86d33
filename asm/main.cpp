// qxasm: converts a text table back into a decrypted DAT file.
#include "driver.h"

#if defined(_WIN32)
#include "utf16_names.h"

// The command line as UTF-16, so that names outside the ANSI code page
// arrive whole; the run sees them as UTF-8.
int wmain(int argc, wchar_t** argv)
{
    return platform::run_with_utf8_arguments(argc, argv, qxasm::qxasm_main);
}
#else
int main(int argc, char** argv)
{
    return qxasm::qxasm_main(argc, argv);
}
#endif
