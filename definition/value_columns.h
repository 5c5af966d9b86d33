// Columns that one value of a field takes in the text table, the same for the
// table qxdisasm writes and the front end's reading of it: an MTX value its
// mesh names and texture names, each list after its count when MTXCNT_OUT is
// on; a MAT value a name and a number per pair, after the pair count when
// MATCNT_OUT is on; a value of any other type one column.
#pragma once

#include <cstdint>

namespace ddf {

inline constexpr std::int32_t mtx_value_columns(std::int32_t softm, std::int32_t softt, bool counts)
{
    return softm + softt + (counts ? 2 : 0);
}

inline constexpr std::int32_t mat_value_columns(std::int32_t softm, bool counts)
{
    return 2 * softm + (counts ? 1 : 0);
}

}  // namespace ddf
