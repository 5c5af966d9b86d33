// Draws the records of a schema: for each field in definition order, its
// presence (ENBBY), its element count (fixed or from its counting field) and
// its values, encoded straight into a byte_out. Files are the writer's job.
#pragma once

#include <cstdint>
#include <vector>

#include "dat_encoding.h"
#include "rng.h"
#include "schema.h"

namespace datgen {

class record_generator {
public:
    record_generator(const schema& s, std::uint64_t seed);

    // Appends the next record to out.
    void next_record(byte_out& out);

private:
    std::int64_t draw_int(const value_gen& gen);
    float draw_float(const value_gen& gen);
    void write_element(const field_desc& f, byte_out& out, std::int64_t* first_value);

    const schema& schema_;
    rng rng_;
    std::uint64_t index_ = 0;
    // Element 0 of each numeric field in the current record, at the field's
    // width: what counting and enabling fields are looked up by.
    std::vector<std::int64_t> first_value_;
};

}  // namespace datgen
