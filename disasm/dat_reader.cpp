// Element readers of the conversion pass and the record reader over them.
#include "dat_reader.h"

#include <algorithm>
#include <cstring>

#include "char_stats.h"
#include "field_elements.h"
#include "field_rules.h"
#include "field_table.h"
#include "record_plan.h"
#include "run.h"
#include "text_decoders.h"

namespace disasm {

namespace {

using ddf::field_def;

// Asks for no more than the input still holds, so the read can't fail and its result needs no
// check. If 12 bytes are wanted and 7 are left, 7 are copied, the cursor ends at the end of the
// input and the last 5 bytes of the store keep what they held.
void read_fixed(dat_cursor& in, const field_def& f, element_kind kind, std::size_t n)
{
    std::size_t bytes = fixed_bytes(kind) * n;
    in.read(f.store, std::min(bytes, in.left()));
}

}  // namespace

// n must not be negative: the cast to an unsigned count would turn -1 into a huge loop bound.
// read_record clamps it before the call. The loops drop the element readers' results, so a failing
// element doesn't stop those after it.
void read_field(ddf::run& r, dat_cursor& in, const field_def& f, element_kind kind, std::int32_t n, char_stats& stats)
{
    std::size_t count = static_cast<std::size_t>(n);
    switch (kind) {
    case element_kind::fixed32:
    case element_kind::fixed8:
        read_fixed(in, f, kind, count);
        break;
    case element_kind::compact:
        read_counters(in, f, count);
        break;
    case element_kind::unicode:
        for (std::size_t j = 0; j < count; ++j)
            read_unicode(r, in, ddf::string_store(f)[j], stats);
        break;
    case element_kind::ascf:
        for (std::size_t j = 0; j < count; ++j)
            read_ascf(r, in, ddf::string_store(f)[j], stats);
        break;
    case element_kind::mtx:
        for (std::size_t j = 0; j < count; ++j)
            read_mtx(r, in, ddf::mtx_store(f)[j], stats);
        break;
    case element_kind::mat:
        for (std::size_t j = 0; j < count; ++j)
            read_mat(in, ddf::mat_store(f)[j], stats);
        break;
    default:
        break;
    }
}

bool read_unicode(ddf::run& r, dat_cursor& in, ddf::string_element& s, char_stats& stats)
{
    // The decoder gets its destination through this callback, which hands out the element's own
    // buffer whatever size is asked for.
    auto store = [&s](std::size_t) { return s.text; };
    decoded_text d;
    bool ok = decode_unicode(r, in, store, d, stats);
    // Set on failure too, so the count comes from this decode and not from an earlier record.
    s.count = d.count;
    return ok;
}

bool read_ascf(ddf::run& r, dat_cursor& in, ddf::string_element& s, char_stats& stats)
{
    auto store = [&s](std::size_t) { return s.text; };
    decoded_text d;
    bool ok = decode_ascf(r, in, store, d, stats);
    s.count = d.count;
    return ok;
}

bool read_mtx(ddf::run& r, dat_cursor& in, ddf::mtx_element& m, char_stats& stats)
{
    // The writer shows every name below the counts, so a name that could
    // not be read is left empty rather than holding an earlier record's text.
    auto read_names = [&r, &in, &stats](ddf::string_element* names, std::uint32_t count, bool ok) {
        // Once a name fails, ok stays false and the rest are only cleared. With count 3 and a
        // failure at the second name, the first keeps its text, read_unicode leaves the second
        // empty and this loop empties the third.
        for (std::uint32_t k = 0; k < count && k < ddf::max_mtx_names; ++k) {
            if (ok) {
                ok = read_unicode(r, in, names[k], stats);
            } else {
                names[k].count = 0;
                names[k].text[0] = '\0';
            }
        }
        return ok;
    };
    // Both counts start at zero because a failed read leaves them untouched: the element then
    // shows 0 names and the loop over them does nothing.
    std::uint32_t meshes = 0;
    std::uint32_t textures = 0;
    bool ok = in.read_u32(meshes);
    m.mesh_count = static_cast<std::int32_t>(meshes);
    ok = read_names(m.mesh, meshes, ok);
    // After a failed mesh name no texture count is read, so tex_count becomes 0.
    ok = ok && in.read_u32(textures);
    m.tex_count = static_cast<std::int32_t>(textures);
    ok = read_names(m.tex, textures, ok);
    raise_limit(stats.counters.max_mesh, m.mesh_count);
    raise_limit(stats.counters.max_tex, m.tex_count);
    return ok;
}

bool read_mat(dat_cursor& in, ddf::mat_element& m, char_stats& stats)
{
    std::uint32_t pairs = 0;
    bool ok = in.read_u32(pairs);
    m.count = static_cast<std::int32_t>(pairs);
    for (std::uint32_t k = 0; ok && k < pairs && k < ddf::max_mat_pairs; ++k) {
        // Both halves go through locals, so a pair whose second value is missing never reaches the
        // store half filled.
        std::uint32_t id, cnt;
        ok = in.read_u32(id) && in.read_u32(cnt);
        if (ok) {
            m.pairs[k].id = static_cast<std::int32_t>(id);
            m.pairs[k].cnt = static_cast<std::int32_t>(cnt);
        }
    }
    raise_limit(stats.counters.max_mat, m.count);
    return ok;
}

void read_record(ddf::run& r, dat_cursor& in, const record_plan& plan, std::int32_t* counts, char_stats& stats)
{
    // The table's address once per record: the compiler would load it from
    // the run again after each call below.
    const field_def* const fields = r.field_table.fields;
    for (const plan_step& step : plan.steps()) {
        if (step.members != 0) {
            std::span<const plan_member> members = plan.block_members(step);
            // One length check covers the whole block. Member offsets count from the block's
            // start, so the position moves only after the last copy.
            if (in.left() >= step.block_bytes) {
                for (const plan_member& m : members) {
                    const field_def& f = fields[m.field];
                    store_fixed(f.store, in.pos + m.offset, m.bytes);
                    counts[m.field] = f.fixed_count;
                }
                in.pos += step.block_bytes;
            } else {
                // Too few bytes for the block: the members are read one by one, each taking what
                // is left.
                for (const plan_member& m : members) {
                    const field_def& f = fields[m.field];
                    read_fixed(in, f, kind_of(f.type), static_cast<std::size_t>(f.fixed_count));
                    counts[m.field] = f.fixed_count;
                }
            }
            continue;
        }
        const field_def& f = fields[step.field];
        // Most fields have no condition and a fixed count: no call for those.
        if (f.enbby_count != 0 && ddf::field_disabled(r, f)) {
            // No input is consumed here, and -1 keeps a disabled field apart from an enabled one
            // with 0 elements.
            counts[step.field] = -1;
            continue;
        }
        // The clamp protects the store and the unsigned cast in read_field: with a capacity of
        // 128, a computed count of 500 becomes 128 and -3 becomes 0.
        std::int32_t n =
            std::clamp(f.fixed_count > 0 ? f.fixed_count : ddf::element_count(r, f), 0, ddf::store_capacity(f));
        counts[step.field] = n;
        read_field(r, in, f, step.kind, n, stats);
    }
}

}  // namespace disasm
