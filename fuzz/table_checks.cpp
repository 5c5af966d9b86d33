// Invariants of a checked field table and the export's read-back.
#include "table_checks.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "ddf_parser.h"
#include "ddf_scanner.h"
#include "definition_export.h"
#include "field_table.h"
#include "in_process.h"
#include "messages.h"
#include "sanity_check.h"

namespace fuzz {

namespace {

using ddf::field_def;

// Builds the message only on failure. The number shown is the field's stored index, not its place
// in the loop, so the two differ when the index check itself fails.
void require(bool ok, const char* what, const field_def* f = nullptr)
{
    if (ok)
        return;
    std::string text = what;
    if (f)
        text += " (field " + std::to_string(f->index) + ")";
    fail(text);
}

// Any negative value counts as unset, while 0 is refused: with hi 1024, -1 and 1024 pass but 0 and
// 1025 fail.
bool in_range_or_unset(std::int32_t v, std::int32_t hi)
{
    return v < 0 || (v >= 1 && v <= hi);
}

// The export writes a flag as OFF, NO or YES; each reads back as -1, 0, 1.
const char* flag(std::int32_t v)
{
    return v == 0 ? "off" : "on";
}

// The type selects which member of a bound is printed. An entry for indexes 2 to 5 with values 1
// to 9 gives " skip(2..5, 1..9)"; with INT_MIN as its low index it gives " skip(all, 1..9)".
void describe_skipif(std::string& s, const field_def& f)
{
    for (int k = 0; k < f.skipif_count && k < ddf::max_skipif_entries; ++k) {
        const ddf::skipif_entry& e = f.skipif[k];
        // An entry reaching either end of the index range is written without
        // its index part and so reads back covering every index.
        if (e.lo_index == e.hi_index)
            ddf::append_format(s, " skip(%d", e.lo_index);
        else if (e.lo_index != INT_MIN && e.hi_index != INT_MAX)
            ddf::append_format(s, " skip(%d..%d", e.lo_index, e.hi_index);
        else
            s += " skip(all";
        // Float bounds are written with three decimals.
        if (f.type == ddf::T_FLOAT)
            ddf::append_format(s, ", %.3f..%.3f)", static_cast<double>(e.lo_value.f),
                               static_cast<double>(e.hi_value.f));
        else
            ddf::append_format(s, ", %d..%d)", e.lo_value.i, e.hi_value.i);
    }
}

}  // namespace

// Walks the fields in index order, so when a field refers to an earlier one, that one's type has
// already been checked. Each count is checked before the loop that uses it as a bound.
void check_loaded_table(ddf::run& r)
{
    const ddf::definition_settings& st = r.field_table.settings;
    require(r.field_table.count >= 1 && r.field_table.count <= ddf::max_fields, "field count outside 1 to 1024");
    require(st.reccnt != 0, "RECCNT 0 passed the sanity check");
    // The search stops at the array's size, so a missing NUL is found without reading past the
    // end. describe_table() and the strpbrk() call in check_export_reads_back() need that NUL.
    require(std::memchr(st.fs, 0, sizeof st.fs) != nullptr, "FS without its NUL");
    for (int i = 0; i < r.field_table.count; ++i) {
        const field_def& f = r.field_table.fields[i];
        require(f.index == i, "field index differs from its position", &f);
        require(std::memchr(f.name, 0, sizeof f.name) != nullptr, "field name without its NUL", &f);
        // describe_table() indexes type_names with this value, so it must be in range.
        require(f.type >= 0 && f.type < ddf::field_type_count, "field without a type", &f);
        bool fixed = f.fixed_count >= 1 && f.fixed_count <= ddf::max_element_count && f.cntby == -1;
        // The two forms exclude each other, as each needs -1 in the other's member. The range test
        // on cntby comes before the array access: field 3 may be counted by field 1, but not by
        // itself or a later one.
        bool counted = f.fixed_count == -1 && f.cntby >= 0 && f.cntby < i &&
                       ddf::is_counting_type(r.field_table.fields[f.cntby].type);
        require(fixed || counted,
                "a field with neither a fixed count of 1 to 1024 nor an earlier counting field passed the checks", &f);
        require(in_range_or_unset(f.soft, ddf::max_element_count), "SOFT out of range", &f);
        if (f.type == ddf::T_MTX)
            require(in_range_or_unset(f.softm, ddf::max_mtx_names) && in_range_or_unset(f.softt, ddf::max_mtx_names),
                    "MTX soft limits out of range", &f);
        // The same softm member has a different upper limit here than for T_MTX.
        if (f.type == ddf::T_MAT)
            require(in_range_or_unset(f.softm, ddf::max_mat_pairs), "MAT soft limit out of range", &f);
        require(f.enbby_count >= 0 && f.enbby_count <= ddf::max_enbby_lists, "ENBBY list count out of range", &f);
        for (int k = 0; k < f.enbby_count; ++k) {
            const ddf::enbby_list& list = f.enbby[k];
            require(list.slot_count >= 1 && list.slot_count <= ddf::max_enbby_slots, "ENBBY slot count out of range",
                    &f);
            for (int s = 0; s < list.slot_count; ++s) {
                std::int32_t e = list.slots[s].field;
                // The range test runs first, so a bad slot value is never used as an index.
                require(e >= 0 && e < i && ddf::is_enabling_type(r.field_table.fields[e].type),
                        "ENBBY slot names no earlier enabling field", &f);
            }
        }
        require(f.skipif_count >= 0 && f.skipif_count <= ddf::max_skipif_entries, "SKIPIF count out of range", &f);
        if (f.skipif_count > 0)
            require(ddf::is_enabling_type(f.type) || f.type == ddf::T_FLOAT, "SKIPIF on a field of another type", &f);
        for (int k = 0; k < f.skipif_count; ++k) {
            const ddf::skipif_entry& e = f.skipif[k];
            require(e.lo_index <= e.hi_index, "SKIPIF index bounds not stored lowest first", &f);
            // Equal bounds pass, but a NaN bound fails because any comparison with it is false.
            if (f.type == ddf::T_FLOAT)
                require(e.lo_value.f <= e.hi_value.f, "SKIPIF float bounds not stored lowest first", &f);
            else
                require(e.lo_value.i <= e.hi_value.i, "SKIPIF bounds not stored lowest first", &f);
        }
    }
}

// Two tables count as equal when these texts match, so a value must be printed in one form
// whenever the export cannot tell its variants apart. It indexes and prints without checks and
// therefore needs a table that has passed check_loaded_table().
std::string describe_table(ddf::run& r)
{
    const ddf::definition_settings& st = r.field_table.settings;
    std::string s;
    // Every negative RECCNT prints as -1, so -1 and -7 compare equal.
    ddf::append_format(s, "FS '%s' RECCNT %d HEADER %s MTXCNT_OUT %s MATCNT_OUT %s ORD_IGNORE %s\n", st.fs,
                       st.reccnt < 0 ? -1 : st.reccnt, flag(st.header), flag(st.mtxcnt_out), flag(st.matcnt_out),
                       flag(st.ord_ignore));
    for (int i = 0; i < r.field_table.count; ++i) {
        const field_def& f = r.field_table.fields[i];
        ddf::append_format(s, "%s %s", ddf::type_names[f.type], f.name);
        // The counting field is given by index, not by name. A soft limit of 0 or less prints as
        // -1, the form for no limit.
        if (f.cntby >= 0)
            ddf::append_format(s, " [by %d] soft %d", f.cntby, f.soft > 0 ? f.soft : -1);
        else
            ddf::append_format(s, " [%d]", f.fixed_count);
        if (f.type == ddf::T_MTX)
            ddf::append_format(s, " softm %d softt %d", f.softm > 0 ? f.softm : -1, f.softt > 0 ? f.softt : -1);
        if (f.type == ddf::T_MAT)
            ddf::append_format(s, " softm %d", f.softm > 0 ? f.softm : -1);
        // An unset ord prints nothing, which keeps it distinct from other negative values, printed
        // as -1.
        if (f.ord != ddf::ord_unset)
            ddf::append_format(s, " ord %d", f.ord < 0 ? -1 : f.ord);
        // Lists and slots are printed in stored order, so a read-back that reorders them counts as
        // a change.
        for (int k = 0; k < f.enbby_count; ++k) {
            s += " enbby[";
            for (int j = 0; j < f.enbby[k].slot_count; ++j)
                ddf::append_format(s, "(%d,%d)", f.enbby[k].slots[j].field, f.enbby[k].slots[j].value);
            s += "]";
        }
        describe_skipif(s, f);
        s += "\n";
    }
    return s;
}

void check_export_reads_back(ddf::run& r)
{
    // A backslash in FS is written unchanged and then reads as an escape, and
    // a carriage return (written "\" CR in the definition) cannot stand raw
    // in a string. An FS whose first character is a NUL (a string may hold
    // NUL bytes) is empty, and an empty string is no token. The export
    // cannot carry such an FS.
    const char* fs = r.field_table.settings.fs;
    // Returns before anything is cleared, so the caller keeps its original table.
    if (fs[0] == '\0' || std::strpbrk(fs, "\\\r"))
        return;
    std::string before = describe_table(r);
    // Both texts must be taken before the clear, since the parser refills the same table in r.
    std::string text = ddf::definition_export_text(r);
    ddf::clear_field_table(r.field_table);
    ddf::scanner_state sc;
    ddf::scanner_start(r, sc, text);
    // The result is kept until the scanner is finished, so that happens after a failed parse too.
    int rc = ddf::parse_definition(r, sc);
    ddf::scanner_finish(sc);
    // The sanity check runs only if the parse succeeded, and both must pass before the table is
    // described again.
    if (rc != ddf::parse_ok || ddf::sanity_check(r) != 0)
        fail("the export does not load again:\n" + text);
    std::string after = describe_table(r);
    if (after != before)
        fail("the export reads back to another table:\n" + before + "---- read back:\n" + after + "---- export:\n" +
             text);
}

}  // namespace fuzz
