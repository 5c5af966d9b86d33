// The read-back check: column order and hidden values.
#include "table_read_back.h"

#include <algorithm>
#include <cstdint>

namespace ddf {

namespace {

// A SKIPIF entry empties only cells that held 0, which read back as 0.
bool hides_only_zero(const field_def& f, const skipif_entry& e)
{
    if (f.type == T_FLOAT)
        return e.lo_value.f == 0.0f && e.hi_value.f == 0.0f;
    return e.lo_value.i == 0 && e.hi_value.i == 0;
}

std::string about(const field_def& f, const char* what)
{
    return std::string("Field '") + f.name + "' " + what;
}

}  // namespace

std::optional<std::string> table_read_back_refusal(const field_table_t& t)
{
    const int count = std::min(t.count, max_fields);
    if (t.settings.ord_ignore == 0) {
        // qxdisasm's sort is stable: the order stays the definition's as
        // long as no ORD is below one before it.
        std::int32_t highest = INT32_MIN;
        for (int i = 0; i < count; ++i) {
            const field_def& f = t.fields[i];
            if (f.ord < 0)
                return about(f, "is hidden by ORD = OFF, so its table cannot be read back (set ORD_IGNORE = YES).");
            if (f.ord < highest)
                return about(f, "is moved by ORD, so its table cannot be read back (set ORD_IGNORE = YES).");
            highest = std::max(highest, f.ord);
        }
    }
    for (int i = 0; i < count; ++i) {
        const field_def& f = t.fields[i];
        const int entries = std::min(f.skipif_count, max_skipif_entries);
        for (int k = 0; k < entries; ++k) {
            if (!hides_only_zero(f, f.skipif[k]))
                return about(f, "has a SKIPIF entry that hides values other than 0, so its table cannot be read "
                                "back (an empty cell reads as 0).");
        }
    }
    return std::nullopt;
}

}  // namespace ddf
