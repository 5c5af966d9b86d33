// The conversion of one DAT file into a text table, after the definition has
// been loaded and checked: character maps, value stores, both passes, the
// statistics and the export.
#pragma once

namespace disasm {

struct run_options {
    const char* ddf_path = nullptr;
    const char* export_path = nullptr;  // nullptr: no export
    bool header_wanted = true;          // false after -q
    const char* input_path = nullptr;
    const char* output_path = nullptr;
};

// Runs the steps from building the character maps up to the export. Returns 0,
// or -1 after the failing step's message. Prints no pooler report.
int run_conversion(const run_options& options);

}  // namespace disasm
