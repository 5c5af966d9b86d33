// Field-by-field validation of a loaded definition. Every comparison is of
// signed 32-bit values, so the unset value -1 passes each upper bound. Beside
// the definition language's own tests it refuses two values the converters
// do not provide for: a negative fixed count without a counting field (such
// as "[OFF]" or "[-3]") and a RECCNT below -1.
#include "sanity_check.h"

#include "field_table.h"
#include "run.h"

namespace ddf {

namespace {

constexpr std::int32_t max_mat_soft = max_mat_pairs;  // SOFTM of a MAT field: 1 to 128
constexpr std::int32_t max_mtx_soft = max_mtx_names;  // SOFTM and SOFTT of an MTX field: 1 to 8
constexpr std::int32_t reccnt_off = -1;

bool above_or_zero(std::int32_t v, std::int32_t limit)
{
    return v > limit || v == 0;
}

int check_field(run& r, const field_def& f)
{
    const std::int32_t reccnt = r.field_table.settings.reccnt;
    if (reccnt == 0) {
        msg_line(r, "RECCNT may not be 0.");
        return -1;
    }
    if (reccnt < reccnt_off) {
        msg(r, "RECCNT may not be negative except OFF (%d).\n", reccnt);
        return -1;
    }
    if (above_or_zero(f.fixed_count, max_element_count)) {
        msg(r, "Counter for field '%s' too high or to zero (%d).\n", f.name, f.fixed_count);
        return -1;
    }
    if (f.fixed_count < 0 && f.cntby < 0) {
        msg(r, "Counter for field '%s' negative without a counting field (%d).\n", f.name, f.fixed_count);
        return -1;
    }
    if (f.cntby == f.index) {
        msg(r, "CNTBY field for field '%s' not found.\n", f.name);
        return -1;
    }
    if (f.cntby >= 0 && !is_counting_type(r.field_table.fields[f.cntby].type)) {
        msg(r, "CNTBY field '%s' for field '%s' is of an inappropriate type.\n", r.field_table.fields[f.cntby].name,
            f.name);
        return -1;
    }
    if (above_or_zero(f.soft, max_element_count)) {
        msg(r, "Soft limit for field '%s' set too high or to zero (%d).\n", f.name, f.soft);
        return -1;
    }
    if (f.type == T_MTX && (above_or_zero(f.softm, max_mtx_soft) || above_or_zero(f.softt, max_mtx_soft))) {
        msg(r, "Internal soft mesh or tex limit for MTX field '%s' set too high or to zero (%d / %d).\n", f.name,
            f.softm, f.softt);
        return -1;
    }
    if (f.type == T_MAT && above_or_zero(f.softm, max_mat_soft)) {
        msg(r, "Internal soft limit for MAT field '%s' set too high or to zero (%d).\n", f.name, f.softm);
        return -1;
    }
    if (f.skipif_count > max_skipif_entries) {
        msg(r, "SKIPIF tab field '%s' has used all available entries (max: %d).\n", f.name, max_skipif_entries);
        return -1;
    }
    return 0;
}

}  // namespace

int sanity_check(run& r)
{
    for (std::int32_t i = 0; i < r.field_table.count; ++i)
        if (check_field(r, r.field_table.fields[i]) != 0)
            return -1;
    return 0;
}

}  // namespace ddf
