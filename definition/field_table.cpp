// Storage of the one field table of a run and its reset.
#include "field_table.h"

#include <cstring>

namespace ddf {

// Entries follow field_type's codes, 0 (T_UINT) to 11 (T_CNTR); T_NONE is -1 and must not be used
// as an index.
const char* const type_names[field_type_count] = {
    "UINT", "INT", "UCHAR", "CHAR", "HEX", "CHEX", "FLOAT", "UNICODE", "ASCF", "MTX", "MAT", "CNTR",
};

void clear_field_table(field_table_t& t)
{
    // A count of 5 wipes records 0 to 5; a full table has no record after it to wipe.
    std::int32_t used = t.count < max_fields ? t.count + 1 : max_fields;
    if (used < 1)
        used = 1;
    // Zero does not mean unset here: cntby 0 names field 0, and type 0 is T_UINT.
    std::memset(t.fields, 0, static_cast<std::size_t>(used) * sizeof t.fields[0]);
    t.count = 0;
    definition_settings& s = t.settings;
    std::memset(s.fs, 0, sizeof s.fs);
    s.fs[0] = '\t';
    s.reccnt = -1;
    s.header = 1;
    s.mtxcnt_out = 1;
    s.matcnt_out = 1;
    s.ord_ignore = 0;
}

bool is_enabling_type(field_type t)
{
    switch (t) {
    case T_UINT:
    case T_INT:
    case T_UCHAR:
    case T_CHAR:
    case T_HEX:
    case T_CHEX:
        return true;
    default:
        return false;
    }
}

// sanity_check refuses a definition whose CNTBY field fails this test.
bool is_counting_type(field_type t)
{
    return is_enabling_type(t) || t == T_CNTR;
}

}  // namespace ddf
