// A reading plan for the rows of the text table, made once the field table
// and its stores are set up: for each field what its cells hold and how many
// columns it spans. A row that lies wholly in the scanner's block is then
// read in one pass over its bytes, and its record written in the same pass;
// any other row, and any row with a cell that would be refused, is read again
// by read_row, which says why, and written by write_record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dat_output.h"
#include "field_table.h"
#include "row_decoder.h"
#include "text_scanner.h"

namespace ddf {
struct run;
}  // namespace ddf

namespace qxasm {

// How a field's cells are read: the common case of one number or text
// straight into element 0, or by the field's rules.
enum class step_kind : std::uint8_t {
    one_uint,
    one_int,
    one_hex,
    one_float,
    one_cntr,
    one_byte,  // UCHAR and CHAR
    one_chex,
    one_unicode,
    one_ascf,
    // Several 4-byte numbers of one type, a fixed or counted number of
    // them, with no condition: a loop whose type is known.
    uint_words,
    int_words,
    hex_words,
    float_words,
    by_rules,
};

struct column_step {
    ddf::field_def* field = nullptr;
    step_kind kind = step_kind::by_rules;
    ddf::field_type type = ddf::T_NONE;
    std::int32_t soft = 0;
    std::int32_t fixed_count = 0;  // 0 or below: counted by an earlier field
    std::int32_t width = 1;        // cells of one column
    bool enabled_by = false;       // has ENBBY lists
};

class row_plan {
public:
    // Takes the field table as it is now, for the rows read against it.
    explicit row_plan(ddf::run& r);
    // As read_row, with the same results and messages; a row read is also
    // written to out, as write_record writes it.
    row_status read(text_scanner& sc, dat_output& out, std::int32_t& fail_field, back_substitutions& subst) const;
    // The most bytes one record can take.
    std::size_t record_bound() const { return record_bound_; }

private:
    ddf::run& r_;
    std::vector<column_step> steps_;
    std::size_t record_bound_ = 0;
    bool writes_in_pass_ = false;  // the record bound leaves the output's buffer room to spare
};

}  // namespace qxasm
