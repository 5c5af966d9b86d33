// Placeholder until the conversion lands.
#include "conversion.h"

namespace disasm {

int run_conversion(const run_options&)
{
    return 0;
}

}  // namespace disasm
