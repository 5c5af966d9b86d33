// Loads a generator schema straight into the converters' field table, as the
// definition parser would, so the in-process benchmarks of the disassembler
// and assembler need no definition file and no parser.
#pragma once

#include "run.h"
#include "schema.h"

namespace micro {

// The run object of this benchmark process, which every benchmark uses.
ddf::run& the_run();

// Clears the run's table and fills it with the schema's fields and default
// settings. Sets the run's pooler up on first use. Value stores are the
// caller's (each converter creates them in its own set-up).
void load_field_table(ddf::run& r, const datgen::schema& s);

}  // namespace micro
