// The parser of the definition language: reads the scanner's tokens in one
// pass and calls the grammar actions, which build the field_table. The
// scanner must have been handed its input (scanner_start) first.
#pragma once

#include "ddf_scanner.h"

namespace ddf {

struct run;

// Results of parse_definition. A parser with a stack could also run out of
// it; this one descends a fixed depth for any input, so it has no third result.
inline constexpr int parse_ok = 0;
inline constexpr int parse_refused = 1;  // syntax error, or an action refused the definition

// Parses one definition from the tokens of sc. On a syntax error prints "Bison parser error: syntax
// error.\n" on standard error; the first error or refusal ends the parse and
// no further token is read.
int parse_definition(run& r, scanner_state& sc);

}  // namespace ddf
