// One walk per record: reading and writing side by side.
#include "record_to_row.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "dat_reader.h"
#include "field_elements.h"
#include "field_rules.h"
#include "field_table.h"
#include "run.h"
#include "text_decoders.h"
#include "value_store.h"

namespace disasm {

namespace {

using ddf::field_def;

// The soft columns of n numbers at p, size bytes each, of a field without
// SKIPIF.
void put_numbers(text_out& out, const table_layout& t, ddf::field_type type, std::int32_t soft, const std::uint8_t* p,
                 std::uint32_t size, std::int32_t n)
{
    if (soft == 1 && n >= 1) {
        put_number(out, type, p);
        return;
    }
    for (std::int32_t j = 0; j < soft; ++j) {
        if (j > 0)
            put_separator(out, t);
        if (j < n)
            put_number(out, type, p + static_cast<std::size_t>(j) * size);
    }
}

char raw_control_in(std::string_view text)
{
    std::size_t at = text.find_first_of("\t\n\r");
    return at == std::string_view::npos ? '\0' : text[at];
}

// The n UNICODE or ASCF values of a field without SKIPIF whose store no one
// reads, converted into the row. Values past the field's columns are read
// (and counted) but not shown, as in the store.
void put_texts(ddf::run& r, dat_cursor& in, text_out& out, const table_layout& t, const column& col, bool unicode,
               std::int32_t n, char_stats& stats, row_break& broken)
{
    auto room = [&out](std::size_t bytes) { return out.room(bytes); };
    std::int32_t last = std::max(n, col.soft);
    for (std::int32_t j = 0; j < last; ++j) {
        const bool shown = j < col.soft;
        if (shown && j > 0)
            put_separator(out, t);
        if (j >= n)
            continue;
        std::int64_t stand_ins = stats.counters.stand_ins;
        decoded_text d;
        if (unicode)
            decode_unicode(r, in, room, d, stats);
        else
            decode_ascf(r, in, room, d, stats);
        if (!shown)
            continue;
        // Only a stand-in character converts into a raw control.
        if (stats.counters.stand_ins != stand_ins && broken.field < 0) {
            if (char raw = raw_control_in({d.text, d.length}))
                broken = {col.field, raw};
        }
        out.advance(d.length);
    }
}

// A field's n MTX or MAT values against its soft columns, as the store path
// writes them: each shown value after a separator but the first, the columns
// past the count left empty, the values past the columns read but not
// shown. one(j, shown) reads value j and, when shown, writes its columns.
template <typename One>
void walk_values(text_out& out, const table_layout& t, const column& col, std::int32_t n, One one)
{
    const std::int32_t last = std::max(n, col.soft);
    for (std::int32_t j = 0; j < last; ++j) {
        const bool shown = j < col.soft;
        if (shown && j > 0)
            put_separator(out, t);
        if (j < n)
            one(j, shown);
        else if (shown)
            put_separators(out, t, col.width - 1);
    }
}

// One UNICODE name of an MTX value, converted into the row when shown and
// only read and counted otherwise (its text is left past the row's end).
// False when it could not be read, as the store path's reader gives.
bool put_mtx_name(ddf::run& r, dat_cursor& in, text_out& out, bool shown, std::int32_t field, char_stats& stats,
                  row_break& broken)
{
    auto room = [&out](std::size_t bytes) { return out.room(bytes); };
    std::int64_t stand_ins = stats.counters.stand_ins;
    decoded_text d;
    bool ok = decode_unicode(r, in, room, d, stats);
    if (!shown)
        return ok;
    if (stats.counters.stand_ins != stand_ins && broken.field < 0) {
        if (char raw = raw_control_in({d.text, d.length}))
            broken = {field, raw};
    }
    out.advance(d.length);
    return ok;
}

// The names of one side of an MTX value: read as the store path reads them
// (a name after one that could not be read is empty) and shown in the
// field's soft columns of that side, each after a separator but the first
// when first_separated is false.
bool put_mtx_names(ddf::run& r, dat_cursor& in, text_out& out, const table_layout& t, std::uint32_t count,
                   std::int32_t soft, bool shown, bool first_separated, bool ok, std::int32_t field, char_stats& stats,
                   row_break& broken)
{
    const std::uint32_t names = std::min<std::uint32_t>(count, ddf::max_mtx_names);
    // The writer compares with the count as the store holds it, signed.
    const std::uint32_t shown_names = static_cast<std::int32_t>(count) < 0 ? 0 : names;
    const std::uint32_t columns = shown && soft > 0 ? static_cast<std::uint32_t>(soft) : 0;
    for (std::uint32_t k = 0; k < std::max(names, columns); ++k) {
        const bool column = k < columns;
        if (column && (first_separated || k > 0))
            put_separator(out, t);
        if (k < names && ok)
            ok = put_mtx_name(r, in, out, column && k < shown_names, field, stats, broken);
    }
    return ok;
}

// The n MTX values of a field without SKIPIF whose store no one reads,
// straight into the row, with the columns, counts and messages of the store
// path.
void put_mtx_values(ddf::run& r, dat_cursor& in, text_out& out, const table_layout& t, const column& col,
                    std::int32_t n, char_stats& stats, row_break& broken)
{
    const field_def& f = *col.f;
    walk_values(out, t, col, n, [&](std::int32_t, bool shown) {
        std::uint32_t meshes = 0;
        std::uint32_t textures = 0;
        bool ok = in.read_u32(meshes);
        if (shown && t.mtx_counts)
            out.put_i32(static_cast<std::int32_t>(meshes));
        ok = put_mtx_names(r, in, out, t, meshes, f.softm, shown, t.mtx_counts, ok, col.field, stats, broken);
        ok = ok && in.read_u32(textures);
        if (shown && t.mtx_counts) {
            put_separator(out, t);
            out.put_i32(static_cast<std::int32_t>(textures));
        }
        put_mtx_names(r, in, out, t, textures, f.softt, shown, true, ok, col.field, stats, broken);
        raise_limit(stats.counters.max_mesh, static_cast<std::int32_t>(meshes));
        raise_limit(stats.counters.max_tex, static_cast<std::int32_t>(textures));
    });
}

// The n MAT values of such a field. A value whose pairs are not all there
// goes through its store, which keeps what the store path shows then.
void put_mat_values(dat_cursor& in, text_out& out, const table_layout& t, const column& col, std::int32_t n,
                    char_stats& stats)
{
    const field_def& f = *col.f;
    walk_values(out, t, col, n, [&](std::int32_t j, bool shown) {
        std::uint32_t pairs = 0;
        dat_cursor ahead = in;
        if (!ahead.read_u32(pairs) || pairs > static_cast<std::uint32_t>(ddf::max_mat_pairs) ||
            ahead.left() < 8 * static_cast<std::size_t>(pairs)) {
            ddf::mat_element& m = ddf::mat_store(f)[j];
            read_mat(in, m, stats);
            if (shown)
                put_mat(out, t, m, f);
            return;
        }
        const std::uint8_t* p = ahead.pos;
        in.pos = p + 8 * static_cast<std::size_t>(pairs);
        raise_limit(stats.counters.max_mat, static_cast<std::int32_t>(pairs));
        if (!shown)
            return;
        if (t.mat_counts)
            out.put_i32(static_cast<std::int32_t>(pairs));
        for (std::int32_t k = 0; k < f.softm; ++k) {
            if (t.mat_counts || k > 0)
                put_separator(out, t);
            if (static_cast<std::uint32_t>(k) < pairs) {
                put_number(out, ddf::T_INT, p + 8 * static_cast<std::size_t>(k));
                put_separator(out, t);
                put_number(out, ddf::T_INT, p + 8 * static_cast<std::size_t>(k) + 4);
            } else {
                put_separator(out, t);
            }
        }
    });
}

}  // namespace

bool plan_row_walk(const ddf::field_table_t& table, const table_layout& t, const record_plan& plan, row_walk& w)
{
    if (!t.columns_settled)
        return false;
    std::fill(w.column_of, w.column_of + ddf::max_fields, -1);
    for (std::int32_t c = 0; c < t.order_count; ++c) {
        if (c > 0 && t.order[c] <= t.order[c - 1])
            return false;
        w.column_of[t.order[c]] = c;
    }
    for (const plan_step& step : plan.steps()) {
        std::span<const plan_member> members = plan.block_members(step);
        for (std::size_t k = 0; k < members.size(); ++k) {
            const plan_member& m = members[k];
            const field_def& f = table.fields[m.field];
            const std::int32_t c = w.column_of[m.field];
            const bool skips = c >= 0 && t.columns[c].skips;
            const bool stored = m.kept || skips;
            w.members[step.first_member + k] = {f.store,
                                                m.offset,
                                                m.bytes,
                                                m.bytes / static_cast<std::uint32_t>(f.fixed_count),
                                                f.fixed_count,
                                                c,
                                                f.soft,
                                                f.type,
                                                stored,
                                                skips,
                                                c >= 0 && !stored && f.soft == 1 && f.fixed_count == 1};
        }
    }
    return true;
}

void walk_record(ddf::run& r, dat_cursor& in, const record_plan& plan, const table_layout& t, const row_walk& w,
                 text_out& out, char_stats& stats, row_break& broken)
{
    // The table's address once per record: the compiler would load it from
    // the run again after each call below.
    const field_def* const fields = r.field_table.fields;
    broken = {};
    bool first = true;
    auto start_column = [&](std::int32_t c) -> const column& {
        if (!first)
            put_separator(out, t);
        first = false;
        return t.columns[c];
    };
    for (const plan_step& step : plan.steps()) {
        if (step.members != 0) {
            std::span<const plan_member> members = plan.block_members(step);
            if (in.left() >= step.block_bytes) {
                const std::uint8_t* block = in.pos;
                const walk_member* wm = w.members + step.first_member;
                for (std::uint32_t k = 0; k < step.members; ++k) {
                    const walk_member& m = wm[k];
                    if (m.plain) {
                        if (!first)
                            put_separator(out, t);
                        first = false;
                        put_number(out, m.type, block + m.offset);
                        continue;
                    }
                    if (m.stored)
                        store_fixed(m.store, block + m.offset, m.bytes);
                    if (m.column < 0)
                        continue;
                    const column& col = start_column(m.column);
                    if (m.skips)
                        write_column(out, t, col, m.count);
                    else
                        put_numbers(out, t, m.type, m.soft, block + m.offset, m.size, m.count);
                }
                in.pos += step.block_bytes;
            } else {
                for (const plan_member& m : members) {
                    const field_def& f = fields[m.field];
                    read_field(r, in, f, kind_of(f.type), f.fixed_count, stats);
                    if (const std::int32_t c = w.column_of[m.field]; c >= 0)
                        write_column(out, t, start_column(c), f.fixed_count);
                }
            }
            continue;
        }
        const field_def& f = fields[step.field];
        const std::int32_t c = w.column_of[step.field];
        if (f.enbby_count != 0 && ddf::field_disabled(r, f)) {
            if (c >= 0)
                write_column(out, t, start_column(c), -1);
            continue;
        }
        std::int32_t n =
            std::clamp(f.fixed_count > 0 ? f.fixed_count : ddf::element_count(r, f), 0, ddf::store_capacity(f));
        if (c < 0) {
            read_field(r, in, f, step.kind, n, stats);
            continue;
        }
        const column& col = start_column(c);
        if (!col.skips && !plan.consulted(step.field)) {
            if (std::uint32_t size = fixed_bytes(step.kind)) {
                std::size_t bytes = static_cast<std::size_t>(n) * size;
                if (in.left() >= bytes) {
                    put_numbers(out, t, col.type, col.soft, in.pos, size, n);
                    in.pos += bytes;
                    continue;
                }
            } else if (step.kind == element_kind::unicode || step.kind == element_kind::ascf) {
                put_texts(r, in, out, t, col, step.kind == element_kind::unicode, n, stats, broken);
                continue;
            } else if (step.kind == element_kind::mtx) {
                put_mtx_values(r, in, out, t, col, n, stats, broken);
                continue;
            } else if (step.kind == element_kind::mat) {
                put_mat_values(in, out, t, col, n, stats);
                continue;
            }
        }
        std::int64_t stand_ins = stats.counters.stand_ins;
        read_field(r, in, f, step.kind, n, stats);
        write_column(out, t, col, n);
        if (stats.counters.stand_ins != stand_ins && broken.field < 0) {
            if (char raw = column_breaking_row(col, n))
                broken = {step.field, raw};
        }
    }
    out.put('\n');
}

}  // namespace disasm
