// Column order, header line and rows of the text table.
#include "table_writer.h"

#include <cstring>
#include <string>
#include <string_view>

#include "field_rules.h"
#include "value_columns.h"
#include "value_store.h"

namespace disasm {

namespace {

// Assembles the value from its bytes, lowest first, so p needs no alignment and the host's byte
// order does not matter: 01 02 00 00 gives 513.
std::uint32_t load_u32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

// The type alone decides how many bytes are read, so p must have four readable bytes for a 32-bit
// type and one for the others. A type that is not a fixed-size number appends nothing.
void put_number(text_out& out, ddf::field_type type, const std::uint8_t* p)
{
    switch (type) {
    case ddf::T_UINT:
        out.put_u32(load_u32(p));
        break;
    case ddf::T_INT:
        out.put_i32(static_cast<std::int32_t>(load_u32(p)));
        break;
    case ddf::T_HEX:
        out.put_hex(load_u32(p));
        break;
    case ddf::T_FLOAT: {
        // The bit pattern is copied, not cast: a cast would turn the integer's value into a float
        // instead of reading the bits as one.
        std::uint32_t bits = load_u32(p);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        out.put_float(v);
        break;
    }
    case ddf::T_UCHAR:
        out.put_u32(*p);
        break;
    case ddf::T_CHAR:
        // The signed cast matters from 0x80 up: byte 0xFF is written as -1 here and as 255 for
        // T_UCHAR.
        out.put_i32(static_cast<std::int8_t>(*p));
        break;
    case ddf::T_CHEX:
        out.put_hex(*p);
        break;
    default:
        break;
    }
}

// Takes the same number of columns whatever m.count is, which keeps rows aligned. With counts
// shown, softm 2 and the single pair 5/9, the cells are 1, 5, 9 and two empty ones.
void put_mat(text_out& out, const table_layout& t, const ddf::mat_element& m, const ddf::field_def& f)
{
    if (t.mat_counts)
        out.put_i32(m.count);
    for (std::int32_t k = 0; k < f.softm; ++k) {
        if (t.mat_counts || k > 0)
            put_separator(out, t);
        // The second bound keeps the read inside pairs even if the stored count is larger; the
        // count column still shows the count as stored.
        if (k < m.count && k < ddf::max_mat_pairs) {
            out.put_i32(m.pairs[k].id);
            put_separator(out, t);
            out.put_i32(m.pairs[k].cnt);
        } else {
            // An absent pair is two empty cells. The separator before the id is already out, so
            // only the one between id and count is left to write.
            put_separator(out, t);
        }
    }
}

namespace {

using ddf::field_def;

// The length is bounded by the buffer, so a text that fills it without a NUL is still read within
// bounds. The view points into the store and is good only while that element is unchanged.
std::string_view text_of(const ddf::string_element& s, std::size_t buffer_size)
{
    return {s.text, ::strnlen(s.text, buffer_size)};
}

// Mesh columns come first, then texture columns, each group padded with empty cells up to its own
// soft limit. Names beyond the limit are dropped, though the count cells still show the stored
// numbers.
void put_mtx(text_out& out, const table_layout& t, const ddf::mtx_element& m, const field_def& f)
{
    if (t.mtx_counts)
        out.put_i32(m.mesh_count);
    for (std::int32_t k = 0; k < f.softm; ++k) {
        if (t.mtx_counts || k > 0)
            put_separator(out, t);
        if (k < m.mesh_count && k < ddf::max_mtx_names)
            out.put(text_of(m.mesh[k], ddf::unicode_buffer_size));
    }
    if (t.mtx_counts) {
        put_separator(out, t);
        out.put_i32(m.tex_count);
    }
    for (std::int32_t k = 0; k < f.softt; ++k) {
        put_separator(out, t);
        if (k < m.tex_count && k < ddf::max_mtx_names)
            out.put(text_of(m.tex[k], ddf::unicode_buffer_size));
    }
}

// The store is untyped, so c.type must match what it really holds: the type picks both the cast
// and the element size. Nothing here checks j; write_column passes only elements below the
// record's count and soft limit.
void put_value(text_out& out, const table_layout& t, const column& c, std::int32_t j)
{
    switch (c.type) {
    case ddf::T_CNTR:
        // Decoded from its compact form, so held as a number, not as bytes.
        out.put_u32(static_cast<const std::uint32_t*>(c.store)[j]);
        break;
    case ddf::T_UINT:
    case ddf::T_INT:
    case ddf::T_HEX:
    case ddf::T_FLOAT:
        // The store is addressed in bytes here, hence the factor 4: element 3 starts at byte 12.
        // Widening j first keeps the product out of 32-bit arithmetic.
        put_number(out, c.type, static_cast<const std::uint8_t*>(c.store) + static_cast<std::size_t>(j) * 4);
        break;
    case ddf::T_UCHAR:
    case ddf::T_CHAR:
    case ddf::T_CHEX:
        put_number(out, c.type, static_cast<const std::uint8_t*>(c.store) + j);
        break;
    case ddf::T_UNICODE:
        out.put(text_of(static_cast<const ddf::string_element*>(c.store)[j], ddf::unicode_buffer_size));
        break;
    case ddf::T_ASCF:
        out.put(text_of(static_cast<const ddf::string_element*>(c.store)[j], ddf::ascf_buffer_size));
        break;
    case ddf::T_MTX:
        put_mtx(out, t, static_cast<const ddf::mtx_element*>(c.store)[j], *c.f);
        break;
    case ddf::T_MAT:
        put_mat(out, t, static_cast<const ddf::mat_element*>(c.store)[j], *c.f);
        break;
    default:
        break;
    }
}

// The first tab, line feed or carriage return of the text, or '\0'.
char raw_control_in(const ddf::string_element& s, std::size_t buffer_size)
{
    // The search ends at the first NUL, just as the written text does, so a control character
    // behind it does not count.
    std::string_view t = text_of(s, buffer_size);
    std::size_t at = t.find_first_of("\t\n\r");
    return at == std::string_view::npos ? '\0' : t[at];
}

// The same for the texts of one value that its columns show.
char raw_control_in(const column& c, std::int32_t j)
{
    switch (c.type) {
    case ddf::T_UNICODE:
        return raw_control_in(static_cast<const ddf::string_element*>(c.store)[j], ddf::unicode_buffer_size);
    case ddf::T_ASCF:
        return raw_control_in(static_cast<const ddf::string_element*>(c.store)[j], ddf::ascf_buffer_size);
    case ddf::T_MTX: {
        const ddf::mtx_element& m = static_cast<const ddf::mtx_element*>(c.store)[j];
        // These are the limits put_mtx writes by. They have to stay the same, or a name that is
        // shown would go unchecked or a hidden one would be reported.
        for (std::int32_t k = 0; k < c.f->softm && k < m.mesh_count && k < ddf::max_mtx_names; ++k) {
            if (char raw = raw_control_in(m.mesh[k], ddf::unicode_buffer_size))
                return raw;
        }
        for (std::int32_t k = 0; k < c.f->softt && k < m.tex_count && k < ddf::max_mtx_names; ++k) {
            if (char raw = raw_control_in(m.tex[k], ddf::unicode_buffer_size))
                return raw;
        }
        return '\0';
    }
    default:
        return '\0';
    }
}

// Column names of one value; vn is the value name ("name" or "name[i]").
void put_value_names(text_out& out, const table_layout& t, const field_def& f, const std::string& vn)
{
    // The part carries the opening bracket and the closing one is added here: "_m[", 0 and "_id"
    // after "x[1]" give x[1]_m[0]_id.
    auto indexed = [&](const char* part, std::int32_t k, const char* tail) {
        out.put(vn);
        out.put(part);
        out.put_i32(k);
        out.put(']');
        out.put(tail);
    };
    if (f.type == ddf::T_MTX) {
        bool first = true;
        // Either count column or group can be missing, so no fixed column is first; the flag lets
        // whichever comes first go without a separator.
        auto sep = [&] {
            if (!first)
                out.put(t.fs);
            first = false;
        };
        if (t.mtx_counts) {
            sep();
            out.put(vn);
            out.put("_cntm");
        }
        for (std::int32_t k = 0; k < f.softm; ++k) {
            sep();
            indexed("_m[", k, "");
        }
        if (t.mtx_counts) {
            sep();
            out.put(vn);
            out.put("_cntt");
        }
        for (std::int32_t k = 0; k < f.softt; ++k) {
            sep();
            indexed("_t[", k, "");
        }
    } else if (f.type == ddf::T_MAT) {
        if (t.mat_counts) {
            out.put(vn);
            out.put("_cnt");
        }
        for (std::int32_t k = 0; k < f.softm; ++k) {
            // Follows the same condition as put_mat, so names and values stay in step when the
            // count column is off.
            if (t.mat_counts || k > 0)
                out.put(t.fs);
            indexed("_m[", k, "_id");
            out.put(t.fs);
            indexed("_m[", k, "_cnt");
        }
    } else {
        out.put(vn);
    }
}

}  // namespace

void build_column_order(const ddf::field_table_t& table, table_layout& t)
{
    t.table = &table;
    const ddf::definition_settings& s = table.settings;
    // This is a view into the table's settings, not a copy, so the table must outlive the layout.
    t.fs = std::string_view(s.fs, ::strnlen(s.fs, sizeof s.fs));
    t.fs_single = t.fs.size() == 1;
    t.fs_char = t.fs_single ? t.fs[0] : '\0';
    t.mtx_counts = s.mtxcnt_out != 0;
    t.mat_counts = s.matcnt_out != 0;

    // Stable insertion sort: each field goes before the first placed field
    // with a strictly greater ORD, so equal keys keep definition order.
    std::int32_t sorted[ddf::max_fields];
    std::int32_t placed = 0;
    for (std::int32_t i = 0; i < table.count && i < ddf::max_fields; ++i) {
        std::int32_t at = placed;
        // With ord_ignore set, at stays at the end and the definition order is kept.
        if (s.ord_ignore == 0) {
            std::int32_t key = table.fields[i].ord;
            at = 0;
            // Passing equal keys is what makes the sort stable: ORD values 2, 1, 2 give the field
            // order 1, 0, 2.
            while (at < placed && table.fields[sorted[at]].ord <= key)
                ++at;
            std::memmove(sorted + at + 1, sorted + at, static_cast<std::size_t>(placed - at) * sizeof *sorted);
        }
        sorted[at] = i;
        ++placed;
    }
    t.order_count = 0;
    t.columns_settled = false;
    for (std::int32_t k = 0; k < placed; ++k) {
        // A negative ORD drops the field even when ord_ignore is set, since that setting affects
        // only the sorting.
        if (table.fields[sorted[k]].ord >= 0)
            t.order[t.order_count++] = sorted[k];
    }
}

std::span<const std::int32_t> column_order(const table_layout& t)
{
    return {t.order, static_cast<std::size_t>(t.order_count)};
}

// Must equal the number of cells put_value writes and of names put_value_names writes, because
// empty cells are padded from it.
std::int32_t value_width(const table_layout& t, const field_def& f)
{
    if (f.type == ddf::T_MTX)
        return ddf::mtx_value_columns(f.softm, f.softt, t.mtx_counts);
    if (f.type == ddf::T_MAT)
        return ddf::mat_value_columns(f.softm, t.mat_counts);
    return 1;
}

void write_header(text_out& out, table_layout& t)
{
    if (!t.columns_settled)
        settle_columns(t);
    for (std::int32_t c = 0; c < t.order_count; ++c) {
        const field_def& f = t.table->fields[t.order[c]];
        if (c > 0)
            out.put(t.fs);
        for (std::int32_t i = 0; i < f.soft; ++i) {
            if (i > 0)
                out.put(t.fs);
            std::string vn = f.name;
            // A lone value keeps the bare name; with soft 3, field x becomes x[0], x[1] and x[2].
            if (f.soft > 1)
                vn += '[' + std::to_string(i) + ']';
            put_value_names(out, t, f, vn);
        }
    }
    out.put('\n');
}

void settle_columns(table_layout& t)
{
    for (std::int32_t c = 0; c < t.order_count; ++c) {
        const field_def& f = t.table->fields[t.order[c]];
        // The soft limit and width are copied, while softm and softt are still read through the
        // field pointer, so raising any of them later would misalign the rows.
        t.columns[c] = {&f, f.store, t.order[c], f.type, f.soft, value_width(t, f), f.skipif_count > 0};
    }
    t.columns_settled = true;
}

char column_breaking_row(const column& col, std::int32_t n)
{
    // A count of -1, for a disabled field, runs no iteration; elements past the soft limit are not
    // written and so not checked.
    for (std::int32_t j = 0; j < n && j < col.soft; ++j) {
        if (char r = raw_control_in(col, j))
            return r;
    }
    return '\0';
}

// Returns the index in the field table, not the column position, and leaves *raw untouched when it
// returns -1.
std::int32_t field_breaking_row(const table_layout& t, const std::int32_t* counts, char* raw)
{
    for (std::int32_t c = 0; c < t.order_count; ++c) {
        const column& col = t.columns[c];
        if (char r = column_breaking_row(col, counts[col.field])) {
            *raw = r;
            return col.field;
        }
    }
    return -1;
}

void write_column(text_out& out, const table_layout& t, const column& col, std::int32_t n)
{
    // For soft 3 and width 5 this is 14 separators, which delimit 15 empty cells.
    if (n < 0) {
        // Disabled: every column of the field empty (at least one).
        put_separators(out, t, col.soft * col.width - 1);
        return;
    }
    // A shortcut for the plain single value; the loop below would write the same.
    if (col.soft == 1 && n >= 1 && !col.skips) {
        put_value(out, t, col, 0);
        return;
    }
    for (std::int32_t j = 0; j < col.soft; ++j) {
        if (j > 0)
            put_separator(out, t);
        // The count is tested first, so the skip rule is consulted only for elements the record
        // delivered. An empty value of width 1 needs no separator of its own.
        if (j >= n || (col.skips && ddf::element_skipped(*col.f, j)))
            put_separators(out, t, col.width - 1);
        else
            put_value(out, t, col, j);
    }
}

void write_row(text_out& out, table_layout& t, const std::int32_t* counts)
{
    // Rows can thus be written without a header before them.
    if (!t.columns_settled)
        settle_columns(t);
    for (std::int32_t c = 0; c < t.order_count; ++c) {
        const column& col = t.columns[c];
        if (c > 0)
            put_separator(out, t);
        write_column(out, t, col, counts[col.field]);
    }
    out.put('\n');
}

}  // namespace disasm
