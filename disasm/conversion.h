// The conversion of one DAT file into a text table, after the definition has
// been loaded and checked: character maps, value stores, both passes, the
// statistics and the export.
#pragma once

#include "converter_cli.h"

namespace disasm {

// Runs the steps from building the character maps up to the export (none when
// cli.export_path is null). Returns 0, or -1 after the failing step's message.
// Prints no pooler report.
int run_conversion(const ddf::command_line& cli);

}  // namespace disasm
