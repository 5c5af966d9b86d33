// The text table writer: the column order (fields sorted by ORD, OFF fields
// left out), the header line of column names and one row per record, every
// field taking SOFT values of its width in every line.
// Writing the built text to the output file is left to the caller.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "field_table.h"
#include "text_out.h"
#include "value_store.h"

namespace disasm {

// What a row needs of one column's field, packed so that a row walks one
// small array instead of the large field records.
struct column {
    const ddf::field_def* f;
    const void* store;
    std::int32_t field;
    ddf::field_type type;
    std::int32_t soft;
    std::int32_t width;
    bool skips;
};

// The table's layout for one run, owned by the conversion: the settings read
// with the column order, fixed for the run from then on, and the columns.
struct table_layout {
    const ddf::field_table_t* table = nullptr;  // the run's, from build_column_order on
    std::string_view fs;
    bool fs_single = true;  // one-byte separators are written without a copy loop
    char fs_char = '\t';
    bool mtx_counts = true;
    bool mat_counts = true;
    std::int32_t order[ddf::max_fields];
    std::int32_t order_count = 0;
    column columns[ddf::max_fields];
    bool columns_settled = false;  // the soft limits may still rise until the first line is written
};

inline void put_separator(text_out& out, const table_layout& t)
{
    if (t.fs_single)
        out.put(t.fs_char);
    else
        out.put(t.fs);
}

inline void put_separators(text_out& out, const table_layout& t, std::int32_t n)
{
    for (std::int32_t k = 0; k < n; ++k)
        put_separator(out, t);
}

// The text of one number of a fixed-size type whose bytes, as the
// DAT file holds them, are at p: 4 for a 32-bit type, 1 for a one-byte one.
// The value stores hold the file's bytes, so the store path and the walk
// from the DAT bytes both write numbers through it.
void put_number(text_out& out, ddf::field_type type, const std::uint8_t* p);

// The columns of one MAT value of field f: its count, when shown, and the
// field's soft id and count pairs.
void put_mat(text_out& out, const table_layout& t, const ddf::mat_element& m, const ddf::field_def& f);

// Builds the column order from the field table. Call once, after the
// definition settings are final and before the first header or row.
void build_column_order(const ddf::field_table_t& table, table_layout& t);

// The fields that have columns, in the order they are written.
std::span<const std::int32_t> column_order(const table_layout& t);

// Columns of one value of f: MTX and MAT values take several.
std::int32_t value_width(const table_layout& t, const ddf::field_def& f);

// Appends the header line, line feed included.
void write_header(text_out& out, table_layout& t);

// Takes the soft limits, widths and stores of the columns as they stand.
// The first header or row after build_column_order does it by itself, so
// the sizing pass must be over by then; from then on the limits are fixed.
void settle_columns(table_layout& t);

// A table cell must not hold a raw tab, line feed or carriage return: the
// row would fall apart. Returns the first field of the record just read whose
// written text would hold one, with that byte in *raw, or -1. For records
// whose texts met a stand-in character (the stats' stand_ins rose); call after
// settle_columns.
std::int32_t field_breaking_row(const table_layout& t, const std::int32_t* counts, char* raw);

// The first tab, line feed or carriage return among the texts that column
// col shows of the n elements just read, or '\0'.
char column_breaking_row(const column& col, std::int32_t n);

// Appends the columns of one field from its store, without a separator
// before them; n is its element count in the record, or -1 when disabled.
void write_column(text_out& out, const table_layout& t, const column& col, std::int32_t n);

// Appends the row of the record just read; counts[i] is field i's element
// count in it, or -1 when the field was disabled.
void write_row(text_out& out, table_layout& t, const std::int32_t* counts);

}  // namespace disasm
