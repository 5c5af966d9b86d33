// Writes the field table back as DDF text that the parser reads again: every
// setting, then each field in definition order with its count, soft limits,
// ORD, ENBBY lists and SKIPIF entries. The disassembler calls it after a
// successful conversion, so the text carries the limits the data needed.
#pragma once

#include <string>

namespace ddf {

struct run;

// The DDF text of the current field table.
std::string definition_export_text(run& r);

// The bytes of the export file: definition_export_text(r) with the
// platform's text line ends.
std::string definition_export_file(run& r);

// Writes definition_export_file(r) to path through the output writer; nullptr does nothing. A file that cannot
// be opened prints "Cannot open export file '%s'.\n"; one that cannot be
// written completely prints its own line and leaves the previous export as
// it was. Neither changes the result of the run, so nothing is returned.
void export_definition(run& r, const char* path);

}  // namespace ddf
