// Field table loading for the in-process benchmarks (see table_setup.h).
#include "table_setup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "field_table.h"
#include "pooler.h"

namespace micro {

namespace {

// Translates name by name, so the two enumerations need not share numeric values. With no default
// label, a compiler can warn when a new ftype has no case here; a value that matches no case
// becomes T_NONE.
ddf::field_type to_ddf(datgen::ftype t)
{
    switch (t) {
    case datgen::ftype::UINT:
        return ddf::T_UINT;
    case datgen::ftype::INT:
        return ddf::T_INT;
    case datgen::ftype::UCHAR:
        return ddf::T_UCHAR;
    case datgen::ftype::CHAR:
        return ddf::T_CHAR;
    case datgen::ftype::HEX:
        return ddf::T_HEX;
    case datgen::ftype::CHEX:
        return ddf::T_CHEX;
    case datgen::ftype::FLOAT:
        return ddf::T_FLOAT;
    case datgen::ftype::UNICODE:
        return ddf::T_UNICODE;
    case datgen::ftype::ASCF:
        return ddf::T_ASCF;
    case datgen::ftype::MTX:
        return ddf::T_MTX;
    case datgen::ftype::MAT:
        return ddf::T_MAT;
    case datgen::ftype::CNTR:
        return ddf::T_CNTR;
    }
    return ddf::T_NONE;
}

}  // namespace

ddf::run& the_run()
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid throughout.
    static const std::unique_ptr<ddf::run> r = std::make_unique<ddf::run>();
    return *r;
}

void load_field_table(ddf::run& r, const datgen::schema& s)
{
    // One run for the whole process: its pooler is set up once.
    static const bool pooler_ready = ddf::pooler_setup(r) == 0;
    // The pooler is set up once, for the run given in the first call, so callers should keep
    // passing the_run(). The size is checked before the loop indexes the fixed field array.
    if (!pooler_ready || s.fields.size() > static_cast<std::size_t>(ddf::max_fields)) {
        std::fprintf(stderr, "load_field_table: no pooler or too many fields\n");
        std::abort();
    }
    ddf::clear_field_table(r.field_table);
    for (std::size_t i = 0; i < s.fields.size(); ++i) {
        const datgen::field_desc& f = s.fields[i];
        ddf::field_def& d = r.field_table.fields[i];
        d.index = static_cast<std::int32_t>(i);
        // Cuts a name that is too long for the array and still ends it with a NUL.
        std::snprintf(d.name, sizeof d.name, "%s", f.name.c_str());
        d.type = to_ddf(f.type);
        // A counter index of 0 or more means another field gives the count, so the fixed count
        // becomes -1. With counter 3 and fixed_count 4 the result is -1 and cntby 3; with counter
        // -1 it is 4.
        d.fixed_count = f.counter >= 0 ? -1 : f.fixed_count;
        d.cntby = f.counter;
        d.soft = f.soft;
        d.softm = f.softm;
        d.softt = f.softt;
        d.ord = ddf::ord_unset;
        // One condition with one slot, a field index and the value wanted. The index holds in this
        // table too, because fields are copied in schema order.
        if (f.enbby_field >= 0) {
            d.enbby_count = 1;
            d.enbby[0].slot_count = 1;
            d.enbby[0].slots[0] = {f.enbby_field, f.enbby_value};
        }
    }
    r.field_table.count = static_cast<std::int32_t>(s.fields.size());
}

}  // namespace micro
