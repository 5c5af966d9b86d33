// Grammar actions on the global field_table. Every property action works on
// the record at the field count, which is the field being declared.
#include "ddf_actions.h"

#include <climits>
#include <cstring>

#include "ddf_tokens.h"
#include "messages.h"

namespace ddf {

namespace {

field_def& current()
{
    return field_table.fields[field_table.count];
}

void problematic_field()
{
    msg("Please check your ddf file. Problematic field: '%s'\n", current().name);
}

// Copies a token text of at most 127 bytes into a 128-byte buffer.
void copy_name(char (&dest)[name_size], const char* text)
{
    std::size_t n = std::strlen(text);
    if (n > name_size - 1)
        n = name_size - 1;
    std::memcpy(dest, text, n);
    dest[n] = '\0';
}

// Index of the first field before the current one named name, or -1.
std::int32_t earlier_field(const char* name)
{
    for (std::int32_t i = 0; i < field_table.count; ++i)
        if (std::strcmp(field_table.fields[i].name, name) == 0)
            return i;
    return -1;
}

bool entry_stored()
{
    return current().skipif_count < max_skipif_entries;
}

skipif_entry& open_entry()
{
    return current().skipif[current().skipif_count];
}

}  // namespace

void act_setting(int keyword, std::int32_t value)
{
    definition_settings& s = field_table.settings;
    switch (keyword) {
    case TK_HEADER:
        s.header = value;
        break;
    case TK_MTXCNT_OUT:
        s.mtxcnt_out = value;
        break;
    case TK_MATCNT_OUT:
        s.matcnt_out = value;
        break;
    case TK_RECCNT:
        s.reccnt = value;
        break;
    case TK_ORD_IGNORE:
        s.ord_ignore = value;
        break;
    default:
        break;
    }
}

void act_set_fs(const char* text)
{
    copy_name(field_table.settings.fs, text);
}

int act_field_begin()
{
    if (field_table.count >= max_fields) {
        msg("All possible fields used (max: %d) - aborting.\n", max_fields);
        return -1;
    }
    field_def& f = current();
    f.fixed_count = -1;
    f.cntby = -1;
    f.soft = -1;
    f.softm = -1;
    f.softt = -1;
    f.ord = ord_unset;
    f.index = field_table.count;
    return 0;
}

void act_fixed_count(std::int32_t value)
{
    current().fixed_count = value;
}

void act_count_name(const char* name)
{
    std::int32_t found = earlier_field(name);
    current().cntby = found >= 0 ? found : field_table.count;
}

void act_field_head_end(field_type type, const char* name)
{
    current().type = type;
    copy_name(current().name, name);
}

void act_field_end()
{
    ++field_table.count;
}

void act_limit(int keyword, std::int32_t value)
{
    field_def& f = current();
    switch (keyword) {
    case TK_SOFT:
        f.soft = value;
        break;
    case TK_SOFTM:
        f.softm = value;
        break;
    case TK_SOFTT:
        f.softt = value;
        break;
    case TK_ORD:
        if (field_table.settings.ord_ignore == 0)
            f.ord = value;
        break;
    default:
        break;
    }
}

int act_enbby_begin()
{
    field_def& f = current();
    if (f.enbby_count >= max_enbby_lists) {
        msg("All possible ENBBY lists used (max: %d) - aborting.\n", max_enbby_lists);
        problematic_field();
        return -1;
    }
    f.enbby[f.enbby_count].slot_count = 0;
    return 0;
}

int act_enbby_slot(const char* name, std::int32_t value)
{
    field_def& f = current();
    enbby_list& list = f.enbby[f.enbby_count];
    if (list.slot_count >= max_enbby_slots) {
        msg("ENBBY list #%d of field '%s' has depleted all possible slots - aborting.\n", f.enbby_count, f.name);
        problematic_field();
        return -1;
    }
    std::int32_t found = earlier_field(name);
    if (found < 0) {
        msg("ENBBY list's entry #%d of field '%s' requires field '%s', but it doesn't exist in already parsed "
            "data - aborting.\n",
            list.slot_count, f.name, name);
        problematic_field();
        return -1;
    }
    const field_def& enabling = field_table.fields[found];
    if (!is_enabling_type(enabling.type)) {
        msg("Enabling field '%s' for field '%s' is of an inappropriate type - aborting.\n", enabling.name, f.name);
        problematic_field();
        return -1;
    }
    list.slots[list.slot_count] = enbby_slot{found, value};
    ++list.slot_count;
    return 0;
}

void act_enbby_end()
{
    ++current().enbby_count;
}

void act_index_range(std::int32_t a, std::int32_t b)
{
    if (!entry_stored())
        return;
    open_entry().lo_index = a < b ? a : b;
    open_entry().hi_index = a < b ? b : a;
}

int act_skip_int(std::int32_t a, std::int32_t b)
{
    if (!is_enabling_type(current().type)) {
        msg("Field '%s' has SKIPIF int property while being non-int field.\n", current().name);
        return -1;
    }
    if (entry_stored()) {
        open_entry().lo_value.i = a < b ? a : b;
        open_entry().hi_value.i = a < b ? b : a;
    }
    return 0;
}

int act_skip_float(float a, float b, const char* overflow_text)
{
    if (current().type != T_FLOAT) {
        msg("Field '%s' has SKIPIF float property on non-float field.\n", current().name);
        return -1;
    }
    // An infinity would be exported as a word the language cannot read.
    if (overflow_text) {
        msg("Field '%s' has SKIPIF float bound %s beyond the float range (-3.4028235e38 to 3.4028235e38).\n",
            current().name, overflow_text);
        return -1;
    }
    if (entry_stored()) {
        open_entry().lo_value.f = a < b ? a : b;
        open_entry().hi_value.f = a < b ? b : a;
    }
    return 0;
}

void act_skip_entry_end(bool with_index)
{
    field_def& f = current();
    if (!with_index && entry_stored()) {
        open_entry().lo_index = INT_MIN;
        open_entry().hi_index = INT_MAX;
    }
    f.skipif_count = f.skipif_count < max_skipif_entries ? f.skipif_count + 1 : max_skipif_entries + 1;
}

}  // namespace ddf
