// qxdisasm: converts a decrypted DAT file into a text table.
#include "driver.h"

#if defined(_WIN32)
#include "utf16_names.h"

// The command line as UTF-16, so that names outside the ANSI code page
// arrive whole; the run sees them as UTF-8.
int wmain(int argc, wchar_t** argv)
{
    platform::utf8_arguments args(argc, argv);
    return disasm::qxdisasm_main(args.argc(), args.argv());
}
#else
int main(int argc, char** argv)
{
    return disasm::qxdisasm_main(argc, argv);
}
#endif
