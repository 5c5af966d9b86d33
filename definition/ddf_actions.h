// The grammar actions: the only code that writes the field_table while a
// definition is parsed. The parser calls them at the points where their rules
// complete; the refusals print their own messages and return -1.
#pragma once

#include <cstdint>

#include "field_table.h"

namespace ddf {

struct run;

// setting: HEADER, MTXCNT_OUT, MATCNT_OUT, RECCNT or ORD_IGNORE "=" value.
void act_setting(run& r, int keyword, std::int32_t value);
// setting: FS "=" STRING.
void act_set_fs(run& r, const char* text);

// field_begin: opens the record at the field count; -1 when 1024 are in use.
int act_field_begin(run& r);
// field_name: IDENTIFIER (value 1), or count: value.
void act_fixed_count(run& r, std::int32_t value);
// count: IDENTIFIER: the first earlier field of that name, else the field's own index.
void act_count_name(run& r, const char* name);
// field_head_end: stores the type and a copy of the name.
void act_field_head_end(run& r, field_type type, const char* name);
// field: the field is complete.
void act_field_end(run& r);

// limit_property: SOFT, SOFTM, SOFTT or ORD "=" value.
void act_limit(run& r, int keyword, std::int32_t value);

// enbby_begin: -1 when the field has all its ENBBY lists.
int act_enbby_begin(run& r);
// enbby_slot "(" name "," value ")" on the list being read; -1 on refusal.
int act_enbby_slot(run& r, const char* name, std::int32_t value);
// list_property with ENBBY: the list is complete.
void act_enbby_end(run& r);

// index_range: value [RANGE value] (a == b for a single value).
void act_index_range(run& r, std::int32_t a, std::int32_t b);
// skip_values with integers, after the integer check; -1 on refusal.
int act_skip_int(run& r, std::int32_t a, std::int32_t b);
// skip_values with floats, after the float check; -1 on refusal.
// overflow_text: the literal of a bound beyond float's range, which is
// refused; null when both bounds fit.
int act_skip_float(run& r, float a, float b, const char* overflow_text);
// skip_entry: the entry is complete; with_index tells whether an index range
// was written.
void act_skip_entry_end(run& r, bool with_index);

}  // namespace ddf
