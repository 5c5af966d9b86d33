// DDF text of the field table and the export file.
#include "definition_export.h"

#include <cstdint>

#include "field_table.h"
#include "output_writer.h"
#include "platform.h"
#include "run.h"

namespace ddf {

namespace {

constexpr std::int32_t index_highest = 2147483647;  // upper index bound of an entry without range

const char* flag_word(std::int32_t v)
{
    if (v == -1)
        return "OFF";
    return v == 0 ? "NO" : "YES";
}

// The scanner reads a backslash before any character but line feed as that
// character, and takes no raw tab or carriage return inside a string; so
// those, the quote and the backslash itself are written escaped.
void append_fs(std::string& out, const char* fs)
{
    for (std::size_t i = 0; i < name_size && fs[i] != '\0'; ++i) {
        char c = fs[i];
        if (c == '\t') {
            out += "\\t";
        } else if (c == '"' || c == '\\' || c == '\r') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
}

// Element indexes are never negative, so a range from 0 or below up to the
// highest index covers every element and is written without index part.
void append_skip_entry(std::string& out, const field_def& f, const skipif_entry& e)
{
    out += '(';
    if (e.lo_index == e.hi_index)
        append_format(out, "%d, ", e.lo_index);
    else if (!(e.lo_index <= 0 && e.hi_index == index_highest))
        append_format(out, "%d .. %d, ", e.lo_index, e.hi_index);
    if (f.type == T_FLOAT) {
        if (e.lo_value.f == e.hi_value.f)
            append_format(out, "%.3f", static_cast<double>(e.lo_value.f));
        else
            append_format(out, "%.3f .. %.3f", static_cast<double>(e.lo_value.f), static_cast<double>(e.hi_value.f));
    } else {
        if (e.lo_value.i == e.hi_value.i)
            append_format(out, "%d", e.lo_value.i);
        else
            append_format(out, "%d .. %d", e.lo_value.i, e.hi_value.i);
    }
    out += ')';
}

void append_field(run& r, std::string& out, const field_def& f)
{
    out += '\t';
    out += (f.type >= 0 && f.type < field_type_count) ? type_names[f.type] : "UINT";
    out += ' ';
    out += f.name;
    bool counted = f.cntby >= 0 && f.cntby < r.field_table.count;
    if (f.fixed_count > 1)
        append_format(out, "[%d];\n", f.fixed_count);
    else if (counted)
        append_format(out, "[%s];\n", r.field_table.fields[f.cntby].name);
    else
        out += ";\n";

    // A fixed-count field whose SOFT differs from its count has SOFT columns in
    // the table, so its SOFT must travel with it or the table does not read back.
    bool soft_differs = f.fixed_count > 0 && f.soft > 0 && f.soft != f.fixed_count;
    if ((counted && f.soft > 0) || soft_differs)
        append_format(out, "\t\t%s = %d;\n", "SOFT", f.soft);
    if (f.type == T_MTX) {
        if (f.softt > 0)
            append_format(out, "\t\t%s = %d;\n", "SOFTT", f.softt);
        if (f.softm > 0)
            append_format(out, "\t\t%s = %d;\n", "SOFTM", f.softm);
    } else if (f.type == T_MAT) {
        if (f.softm > 0)
            append_format(out, "\t\t%s = %d;\n", "SOFTM", f.softm);
    }
    if (f.ord != ord_unset) {
        if (f.ord < 0)
            out += "\t\tORD = OFF;\n";
        else
            append_format(out, "\t\tORD = %d;\n", f.ord);
    }
    for (std::int32_t k = 0; k < f.enbby_count && k < max_enbby_lists; ++k) {
        const enbby_list& list = f.enbby[k];
        out += "\t\tENBBY = [";
        for (std::int32_t s = 0; s < list.slot_count && s < max_enbby_slots; ++s) {
            if (s > 0)
                out += ", ";
            append_format(out, "(%s, %d)", r.field_table.fields[list.slots[s].field].name, list.slots[s].value);
        }
        out += "];\n";
    }
    if (f.skipif_count > 0) {
        out += "\t\tSKIPIF = [";
        for (std::int32_t k = 0; k < f.skipif_count && k < max_skipif_entries; ++k) {
            if (k > 0)
                out += ',';
            append_skip_entry(out, f, f.skipif[k]);
        }
        out += "];\n";
    }
}

}  // namespace

std::string definition_export_text(run& r)
{
    const definition_settings& s = r.field_table.settings;
    std::string out = "FS = \"";
    append_fs(out, s.fs);
    out += "\";";
    if (s.reccnt < 0)
        out += "\nRECCNT = OFF;\n";
    else
        append_format(out, "\nRECCNT = %d;\n", s.reccnt);
    append_format(out, "HEADER = %s;\n", flag_word(s.header));
    append_format(out, "MTXCNT_OUT = %s;\n", flag_word(s.mtxcnt_out));
    append_format(out, "MATCNT_OUT = %s;\n", flag_word(s.matcnt_out));
    append_format(out, "ORD_IGNORE = %s;\n\n{\n", flag_word(s.ord_ignore));
    for (std::int32_t i = 0; i < r.field_table.count && i < max_fields; ++i)
        append_field(r, out, r.field_table.fields[i]);
    out += "}\n";
    return out;
}

std::string definition_export_file(run& r)
{
    // A text file: the platform's line ends, as a text-mode stream writes.
    std::string text;
    for (char c : definition_export_text(r)) {
        if (c == '\n')
            text += platform::text_line_end;
        else
            text += c;
    }
    return text;
}

void export_definition(run& r, const char* path)
{
    if (!path)
        return;
    std::string text = definition_export_file(r);
    // Most runs export what the last one did, over the same file.
    if (holds_already(path, text))
        return;
    output_writer file;
    if (file.open(path, ".qxexport-") != 0) {
        print_directory_error(r.messages, file);
        msg(r, "Cannot open export file '%s'.\n", path);
        return;
    }
    // A cut-off definition would mislead the way back: a failed write leaves
    // the previous export, if any, as it was.
    if (file.write(text) != 0 || file.commit() != 0)
        msg(r, "Cannot write export file '%s'.\n", path);
}

}  // namespace ddf
