// The conversion pass in one walk per record, for tables whose columns are
// the fields in definition order (no ORD moves one): each field is read and
// its columns written at once, numbers formatted straight from the DAT bytes
// and texts converted straight into the row, so only the fields that the
// rules, SKIPIF or the reports read go through their stores. It gives the
// row, the messages and the statistics that read_record and write_row give.
#pragma once

#include <cstdint>

#include "char_stats.h"
#include "dat_input.h"
#include "record_plan.h"
#include "table_writer.h"
#include "text_out.h"

namespace ddf {
struct run;
}  // namespace ddf

namespace disasm {

// What the walk needs of one member of a fixed-size block, packed so that a
// block walks one small array instead of the large field records.
struct walk_member {
    void* store;
    std::uint32_t offset;  // bytes from the start of the block
    std::uint32_t bytes;   // count * size
    std::uint32_t size;    // of one element
    std::int32_t count;
    std::int32_t column;  // index into the layout's columns, or -1: no column
    std::int32_t soft;
    ddf::field_type type;
    bool stored;  // the rules, the report or SKIPIF read its store
    bool skips;
    // One column holding the one number, and nothing reads the store: the
    // walk only writes the number.
    bool plain;
};

// The walk's plan for one run: which column each field has, and the block
// members parallel to the record plan's.
struct row_walk {
    std::int32_t column_of[ddf::max_fields];
    walk_member members[ddf::max_fields];
};

// Whether the settled layout's columns follow definition order; then fills
// w. Otherwise the conversion reads each record and writes its row apart.
bool plan_row_walk(const ddf::field_table_t& table, const table_layout& t, const record_plan& plan, row_walk& w);

// The first field, in column order, whose shown text holds a raw tab, line
// feed or carriage return, and that byte; field -1 when none does.
struct row_break {
    std::int32_t field = -1;
    char raw = '\0';
};

// Reads one record and appends its row, line feed included. A row that a
// text would break is still written; *broken says so and the caller fails.
void walk_record(ddf::run& r, dat_cursor& in, const record_plan& plan, const table_layout& t, const row_walk& w,
                 text_out& out, char_stats& stats, row_break& broken);

}  // namespace disasm
