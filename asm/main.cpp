// qxasm: converts a text table back into a decrypted DAT file.
#include "driver.h"

int main(int argc, char** argv)
{
    return qxasm::qxasm_main(argc, argv);
}
