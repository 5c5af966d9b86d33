// Post-parse initialisation of the field table for assembling.
#include "post_parse_init.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "field_table.h"
#include "run.h"
#include "table_read_back.h"
#include "value_store.h"

namespace qxasm {

namespace {

int init_field(ddf::run& r, ddf::field_def& f)
{
    if (f.fixed_count > 0 && f.soft < 0)
        f.soft = f.fixed_count;
    if (f.cntby >= 0 && f.soft < 0) {
        ddf::msg(r, "Field '%s' has no soft limit but is cntby.\n", f.name);
        return -1;
    }
    if (f.type == ddf::T_MTX && (f.softm < 0 || f.softt < 0)) {
        ddf::msg(r, "MTX field '%s' must have both soft limits set (%d / %d).\n", f.name, f.softm, f.softt);
        return -1;
    }
    if (f.type == ddf::T_MAT && f.softm < 0) {
        ddf::msg(r, "MAT field '%s' must have both soft limit set (%d).\n", f.name, f.softm);
        return -1;
    }
    // The sanity check keeps these within what a value holds; the decoder
    // indexes the slots with them, so they are held to it here as well.
    if (f.soft > ddf::max_element_count ||
        (f.type == ddf::T_MTX && (f.softm > ddf::max_mtx_names || f.softt > ddf::max_mtx_names)) ||
        (f.type == ddf::T_MAT && f.softm > ddf::max_mat_pairs)) {
        ddf::msg(r, "Soft limits of field '%s' exceed what its values hold.\n", f.name);
        return -1;
    }
    // The row decoder reads SOFT elements but the writer writes the fixed
    // count; a record would take elements that no row filled.
    if (f.fixed_count > f.soft) {
        ddf::msg(r, "Field '%s' has %d elements but a soft limit of only %d.\n", f.name, f.fixed_count, f.soft);
        return -1;
    }
    // Texts are left as the pooler gave them: the row decoder writes every
    // element, text and count that the record writer then reads.
    return ddf::create_store(r, f);
}

void clear_text(ddf::string_element& s)
{
    s.count = 0;
    if (s.text)
        s.text[0] = '\0';
}

void reset_field(const ddf::field_def& f)
{
    if (!f.store)
        return;
    const std::int32_t n = std::min(f.soft, ddf::store_capacity(f));
    for (std::int32_t j = 0; j < n; ++j) {
        switch (f.type) {
        case ddf::T_UNICODE:
        case ddf::T_ASCF:
            clear_text(ddf::string_store(f)[j]);
            break;
        case ddf::T_MTX: {
            ddf::mtx_element& m = ddf::mtx_store(f)[j];
            m.mesh_count = m.tex_count = 0;
            for (int k = 0; k < ddf::max_mtx_names; ++k) {
                clear_text(m.mesh[k]);
                clear_text(m.tex[k]);
            }
            break;
        }
        case ddf::T_MAT:
            std::memset(&ddf::mat_store(f)[j], 0, sizeof(ddf::mat_element));
            break;
        default:
            if (ddf::is_8bit_type(f.type))
                ddf::u8_store(f)[j] = 0;
            else
                ddf::u32_store(f)[j] = 0;
        }
    }
}

}  // namespace

void reset_values(ddf::run& r)
{
    for (int i = 0; i < r.field_table.count; ++i)
        reset_field(r.field_table.fields[i]);
}

int post_parse_init(ddf::run& r)
{
    // The table is read in definition order with every cell's value; a
    // definition whose tables hold anything else would move or change values.
    if (std::optional<std::string> why = ddf::table_read_back_refusal(r.field_table)) {
        ddf::msg_line(r, *why);
        return -1;
    }
    for (int i = 0; i < r.field_table.count; ++i) {
        if (init_field(r, r.field_table.fields[i]) != 0)
            return -1;
    }
    return 0;
}

}  // namespace qxasm
