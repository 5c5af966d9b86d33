// Value-store set-up and the sizing pass over one record.
#include "sizing_pass.h"

#include <cstring>

#include "field_elements.h"
#include "field_rules.h"
#include "field_table.h"
#include "record_plan.h"
#include "run.h"
#include "value_store.h"

namespace disasm {

namespace {

using ddf::field_def;

void raise(std::int32_t& limit, std::int32_t value)
{
    if (value > limit)
        limit = value;
}

// The string skips report data past the end themselves; a missing length
// word fails without a message of its own, like any short read.
void past_end(ddf::run& r, const field_def& f)
{
    ddf::msg(r, "Field '%s' runs past the end of the DAT file.\n", f.name);
}

int skip_unicode(ddf::run& r, dat_cursor& in, const field_def& f)
{
    std::uint32_t length;
    if (!in.read_u32(length))
        return -1;
    if (!in.skip(length)) {
        past_end(r, f);
        return -1;
    }
    return 0;
}

int skip_ascf(ddf::run& r, dat_cursor& in, const field_def& f)
{
    bool wide = false;
    std::int32_t n = in.read_compact(&wide);
    if (n < 0)
        return -1;
    if (!in.skip(wide ? 2 * static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n))) {
        past_end(r, f);
        return -1;
    }
    return 0;
}

int scan_mtx(ddf::run& r, dat_cursor& in, field_def& f)
{
    std::uint32_t meshes;
    if (!in.read_u32(meshes) || meshes > static_cast<std::uint32_t>(ddf::max_mtx_names)) {
        ddf::msg(r, "Read CNT in MESHTEX field '%s' too high.\n", f.name);
        return -1;
    }
    raise(f.softm, static_cast<std::int32_t>(meshes));
    for (std::uint32_t k = 0; k < meshes; ++k) {
        if (skip_unicode(r, in, f) != 0)
            return -1;
    }
    std::uint32_t textures;
    if (!in.read_u32(textures) || textures > static_cast<std::uint32_t>(ddf::max_mtx_names)) {
        ddf::msg(r, "Read CNT in MESHTEX field '%s' too high.\n", f.name);
        return -1;
    }
    raise(f.softt, static_cast<std::int32_t>(textures));
    for (std::uint32_t k = 0; k < textures; ++k) {
        if (skip_unicode(r, in, f) != 0)
            return -1;
    }
    return 0;
}

int scan_mat(ddf::run& r, dat_cursor& in, field_def& f)
{
    std::uint32_t pairs;
    if (!in.read_u32(pairs) || pairs > static_cast<std::uint32_t>(ddf::max_mat_pairs)) {
        ddf::msg(r, "Read CNT in MAT field '%s' too high.\n", f.name);
        return -1;
    }
    raise(f.softm, static_cast<std::int32_t>(pairs));
    if (!in.skip(8 * static_cast<std::uint64_t>(pairs))) {
        past_end(r, f);
        return -1;
    }
    return 0;
}

// Reads or skips the n elements of f; n is at most the store's capacity.
int scan_field(ddf::run& r, dat_cursor& in, field_def& f, element_kind kind, std::int32_t n)
{
    std::size_t count = static_cast<std::size_t>(n);
    switch (kind) {
    case element_kind::fixed32:
    case element_kind::fixed8:
        return in.read(f.store, fixed_bytes(kind) * count) ? 0 : -1;
    case element_kind::compact:
        return read_counters(in, f, count) ? 0 : -1;
    case element_kind::unicode:
        for (std::size_t j = 0; j < count; ++j) {
            if (skip_unicode(r, in, f) != 0)
                return -1;
        }
        return 0;
    case element_kind::ascf:
        for (std::size_t j = 0; j < count; ++j) {
            if (skip_ascf(r, in, f) != 0)
                return -1;
        }
        return 0;
    case element_kind::mtx:
        for (std::size_t j = 0; j < count; ++j) {
            if (scan_mtx(r, in, f) != 0)
                return -1;
        }
        return 0;
    case element_kind::mat:
        for (std::size_t j = 0; j < count; ++j) {
            if (scan_mat(r, in, f) != 0)
                return -1;
        }
        return 0;
    case element_kind::none:
        return -1;
    }
    return -1;
}

}  // namespace

int setup_value_stores(ddf::run& r, record_plan& plan)
{
    for (std::int32_t i = 0; i < r.field_table.count; ++i) {
        field_def& f = r.field_table.fields[i];
        // The sanity check has left each field a fixed count or an earlier
        // counting field.
        bool counted = f.fixed_count <= 0;
        if (f.fixed_count > 0 && f.soft < 0)
            f.soft = f.fixed_count;
        if (counted && f.soft < 0)
            f.soft = 1;
        if (f.type == ddf::T_MTX) {
            if (f.softt < 0)
                f.softt = 1;
            if (f.softm < 0)
                f.softm = 1;
        } else if (f.type == ddf::T_MAT) {
            if (f.softm < 0)
                f.softm = 1;
        }
        // The readers empty every text before anything reads it.
        if (ddf::create_store(r, f) != 0)
            return -1;
    }
    plan.build(r.field_table);
    return 0;
}

void zero_rule_stores(ddf::run& r)
{
    for (std::int32_t i = 0; i < r.field_table.count; ++i) {
        field_def& f = r.field_table.fields[i];
        if (!f.store)
            continue;
        std::size_t n = static_cast<std::size_t>(ddf::store_capacity(f));
        if (ddf::is_32bit_type(f.type))
            std::memset(f.store, 0, 4 * n);
        else if (ddf::is_8bit_type(f.type))
            std::memset(f.store, 0, n);
    }
}

int scan_record(ddf::run& r, dat_cursor& in, const record_plan& plan, std::int32_t* failed_field,
                std::int32_t& reg_soft)
{
    // The table's address once per record: the compiler does not keep a
    // thread-local's address across the calls below.
    field_def* const fields = r.field_table.fields;
    for (const plan_step& step : plan.steps()) {
        if (step.members != 0) {
            // Always present and of fixed size: only the fields that the rules
            // or the report may consult need their bytes in the stores.
            std::span<const plan_member> members = plan.block_members(step);
            std::size_t left = in.left();
            // One comparison for a whole block; a block cut short is taken
            // member by member to find the field that ends outside.
            const bool whole = left >= step.block_bytes;
            for (const plan_member& m : members) {
                if (!whole && m.offset + m.bytes > left) {
                    *failed_field = m.field;
                    return -1;
                }
                if (m.kept)
                    std::memcpy(fields[m.field].store, in.pos + m.offset, m.bytes);
            }
            in.pos += step.block_bytes;
            continue;
        }
        field_def& f = fields[step.field];
        if (f.enbby_count != 0 && ddf::field_disabled(r, f))
            continue;
        std::int32_t n = f.fixed_count > 0 ? f.fixed_count : ddf::element_count_checked(r, f);
        if (n < 0 || n > ddf::store_capacity(f)) {
            *failed_field = step.field;
            return -1;
        }
        if (f.fixed_count <= 0) {
            raise(f.soft, n);
            raise(reg_soft, n);
        }
        if (scan_field(r, in, f, step.kind, n) != 0) {
            *failed_field = step.field;
            return -1;
        }
    }
    return 0;
}

}  // namespace disasm
