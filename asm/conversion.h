// qxasm's conversion once the definition is loaded: post-parse init, then
// every row of the text table read and written as its record as soon as it
// is read, the trailer and, with RECCNT OFF, the record count. The table and
// the DAT file are the command line's files, or strings in memory.
#pragma once

#include <string>
#include <string_view>

#include "converter_cli.h"
#include "row_decoder.h"

namespace ddf {
struct run;
}  // namespace ddf

namespace qxasm {

// A conversion in memory instead of the command line's files.
struct memory_io {
    std::string_view table;      // the text table's bytes
    std::string* dat = nullptr;  // receives the DAT file, only when the conversion succeeds
};

// Returns 0, or -1 after the failing step's message; subst receives the
// bytes put back in the texts. The messages name cli's paths whether the
// files or io are used. Prints no pooler report.
int run_conversion(ddf::run& r, const ddf::command_line& cli, back_substitutions& subst, const memory_io* io = nullptr);

}  // namespace qxasm
