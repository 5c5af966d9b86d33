// What every converter run must show, whatever its input: status 0 or -1, the
// pooler report as its last line, a message before that on failure, and no
// output file left behind by a failed conversion.
#pragma once

#include <string>

#include "in_process.h"

namespace fuzz {

// What each program prints first.
inline const std::string asm_banner = "\nQx asm 0.98 by Norvik.\n\n";
inline const std::string disasm_banner = "\nQx disasm 0.98 by Norvik.\n\n";

// Fails (aborts) unless the run in memory ended as described above. banner
// is the text the program prints first.
void check_run_ending(const run_result& run, const std::string& banner);

}  // namespace fuzz
