// Grammar actions on the run's field table. Every property action works on
// the record at the field count, which is the field being declared.
#include "ddf_actions.h"

#include <climits>
#include <cstring>

#include "ddf_tokens.h"
#include "run.h"

namespace ddf {

namespace {

// The reference is valid only while the count is below max_fields, which act_field_begin checks
// before any other action uses the record. After act_field_end the same call gives the next
// record.
field_def& current(run& r)
{
    return r.field_table.fields[r.field_table.count];
}

// Follows the specific message of an ENBBY refusal. The name is already stored by then, because
// properties are parsed after act_field_head_end.
void problematic_field(run& r)
{
    msg(r, "Please check your ddf file. Problematic field: '%s'\n", current(r).name);
}

// Copies a token text of at most 127 bytes into a 128-byte buffer.
void copy_name(char (&dest)[name_size], const char* text)
{
    std::size_t n = std::strlen(text);
    // One byte is kept for the terminator, so a 200-byte text would be cut to 127 bytes.
    if (n > name_size - 1)
        n = name_size - 1;
    std::memcpy(dest, text, n);
    dest[n] = '\0';
}

// Index of the first field before the current one named name, or -1.
std::int32_t earlier_field(run& r, const char* name)
{
    // Scans upward and stops before the current record, so the first of several equal names wins
    // and a field never finds itself.
    for (std::int32_t i = 0; i < r.field_table.count; ++i)
        if (std::strcmp(r.field_table.fields[i].name, name) == 0)
            return i;
    return -1;
}

// False once the field's SKIPIF array is full. Further entries are still parsed and checked, but
// not written.
bool entry_stored(run& r)
{
    return current(r).skipif_count < max_skipif_entries;
}

// Call only after entry_stored has returned true; otherwise the index lies past the array.
skipif_entry& open_entry(run& r)
{
    return current(r).skipif[current(r).skipif_count];
}

}  // namespace

void act_setting(run& r, int keyword, std::int32_t value)
{
    definition_settings& s = r.field_table.settings;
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

void act_set_fs(run& r, const char* text)
{
    copy_name(r.field_table.settings.fs, text);
}

// The check comes first because current() would otherwise refer past the table. The SKIPIF and
// ENBBY counts are not reset here, so the record must arrive with both at zero.
int act_field_begin(run& r)
{
    if (r.field_table.count >= max_fields) {
        msg(r, "All possible fields used (max: %d) - aborting.\n", max_fields);
        return -1;
    }
    field_def& f = current(r);
    f.fixed_count = -1;
    f.cntby = -1;
    f.soft = -1;
    f.softm = -1;
    f.softt = -1;
    f.ord = ord_unset;
    f.index = r.field_table.count;
    return 0;
}

void act_fixed_count(run& r, std::int32_t value)
{
    current(r).fixed_count = value;
}

void act_count_name(run& r, const char* name)
{
    std::int32_t found = earlier_field(r, name);
    // An unknown name is not refused here: field 5 gets cntby 5, which no real match can give,
    // since those lie in 0 to 4.
    current(r).cntby = found >= 0 ? found : r.field_table.count;
}

// The type must be stored before the properties are read, since the SKIPIF actions check it.
void act_field_head_end(run& r, field_type type, const char* name)
{
    current(r).type = type;
    copy_name(current(r).name, name);
}

void act_field_end(run& r)
{
    // Only now can later fields find this one by name; a field refused midway stays outside the
    // count.
    ++r.field_table.count;
}

void act_limit(run& r, int keyword, std::int32_t value)
{
    field_def& f = current(r);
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
        // Settings precede all fields in the grammar, so the flag is final here. When it is set,
        // ord keeps ord_unset.
        if (r.field_table.settings.ord_ignore == 0)
            f.ord = value;
        break;
    default:
        break;
    }
}

int act_enbby_begin(run& r)
{
    field_def& f = current(r);
    if (f.enbby_count >= max_enbby_lists) {
        msg(r, "All possible ENBBY lists used (max: %d) - aborting.\n", max_enbby_lists);
        problematic_field(r);
        return -1;
    }
    // The list is opened but not counted; act_enbby_end counts it once its slots are complete.
    f.enbby[f.enbby_count].slot_count = 0;
    return 0;
}

int act_enbby_slot(run& r, const char* name, std::int32_t value)
{
    field_def& f = current(r);
    enbby_list& list = f.enbby[f.enbby_count];
    if (list.slot_count >= max_enbby_slots) {
        msg(r, "ENBBY list #%d of field '%s' has depleted all possible slots - aborting.\n", f.enbby_count, f.name);
        problematic_field(r);
        return -1;
    }
    // The enabling field must be declared above this one; naming the field itself is refused too.
    std::int32_t found = earlier_field(r, name);
    if (found < 0) {
        msg(r,
            "ENBBY list's entry #%d of field '%s' requires field '%s', but it doesn't exist in already parsed "
            "data - aborting.\n",
            list.slot_count, f.name, name);
        problematic_field(r);
        return -1;
    }
    const field_def& enabling = r.field_table.fields[found];
    if (!is_enabling_type(enabling.type)) {
        msg(r, "Enabling field '%s' for field '%s' is of an inappropriate type - aborting.\n", enabling.name, f.name);
        problematic_field(r);
        return -1;
    }
    list.slots[list.slot_count] = enbby_slot{found, value};
    ++list.slot_count;
    return 0;
}

void act_enbby_end(run& r)
{
    ++current(r).enbby_count;
}

void act_index_range(run& r, std::int32_t a, std::int32_t b)
{
    if (!entry_stored(r))
        return;
    // Bounds may come in either order: 7 and 3 are stored as 3 to 7.
    open_entry(r).lo_index = a < b ? a : b;
    open_entry(r).hi_index = a < b ? b : a;
}

int act_skip_int(run& r, std::int32_t a, std::int32_t b)
{
    // Checked before entry_stored, so a wrong type is refused even in an entry that would not be
    // kept.
    if (!is_enabling_type(current(r).type)) {
        msg(r, "Field '%s' has SKIPIF int property while being non-int field.\n", current(r).name);
        return -1;
    }
    if (entry_stored(r)) {
        open_entry(r).lo_value.i = a < b ? a : b;
        open_entry(r).hi_value.i = a < b ? b : a;
    }
    return 0;
}

int act_skip_float(run& r, float a, float b, const char* overflow_text)
{
    if (current(r).type != T_FLOAT) {
        msg(r, "Field '%s' has SKIPIF float property on non-float field.\n", current(r).name);
        return -1;
    }
    // An infinity would be exported as a word the language cannot read.
    if (overflow_text) {
        msg(r, "Field '%s' has SKIPIF float bound %s beyond the float range (-3.4028235e38 to 3.4028235e38).\n",
            current(r).name, overflow_text);
        return -1;
    }
    if (entry_stored(r)) {
        open_entry(r).lo_value.f = a < b ? a : b;
        open_entry(r).hi_value.f = a < b ? b : a;
    }
    return 0;
}

void act_skip_entry_end(run& r, bool with_index)
{
    field_def& f = current(r);
    // Without a written index range the entry spans all 32-bit indexes.
    if (!with_index && entry_stored(r)) {
        open_entry(r).lo_index = INT_MIN;
        open_entry(r).hi_index = INT_MAX;
    }
    // Stops at one past the limit, which records that entries were dropped: with a limit of 4, the
    // fifth and sixth entries both leave 5. Code that walks the entries must therefore cap the
    // count at max_skipif_entries.
    f.skipif_count = f.skipif_count < max_skipif_entries ? f.skipif_count + 1 : max_skipif_entries + 1;
}

}  // namespace ddf
