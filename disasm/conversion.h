// The conversion of one DAT file into a text table, after the definition has
// been loaded and checked: character maps, value stores, both passes, the
// statistics and the export. The DAT file, the table and the export are the
// command line's files, or strings in memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "converter_cli.h"

namespace ddf {
struct run;
}  // namespace ddf

namespace disasm {

// A conversion in memory instead of the command line's files.
struct memory_io {
    std::span<const std::uint8_t> dat;  // the DAT file's bytes
    std::string* table = nullptr;       // receives the table, only when the conversion succeeds
    std::string* exported = nullptr;    // receives the export file then, when cli.export_path is set
};

// Runs the steps from building the character maps up to the export (none when
// cli.export_path is null). Returns 0, or -1 after the failing step's message.
// The messages name cli's paths whether the files or io are used. Prints no
// pooler report.
int run_conversion(ddf::run& r, const ddf::command_line& cli, const memory_io* io = nullptr);

}  // namespace disasm
