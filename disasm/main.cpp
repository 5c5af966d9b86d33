// qxdisasm: converts a decrypted DAT file into a text table.
#include "driver.h"

int main(int argc, char** argv)
{
    return disasm::qxdisasm_main(argc, argv);
}
