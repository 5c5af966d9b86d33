// The check of a parsed definition over the whole field_table: counts, counting
// fields, soft limits and SKIPIF entries that the grammar lets through.
#pragma once

namespace ddf {

struct run;

// Runs the tests field by field in definition order; the first failure prints
// its message on standard output and gives -1. Changes nothing in the table.
int sanity_check(run& r);

}  // namespace ddf
