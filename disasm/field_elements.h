// What the passes over a DAT file know alike about each field type: how its
// elements are laid out in the file (the record plan holds each field's kind,
// so the passes switch on it without looking at the type), and the reading of
// CNTR's compact integers, which the sizing pass and the conversion pass both
// store.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dat_input.h"
#include "field_table.h"
#include "value_store.h"

namespace disasm {

enum class element_kind : std::uint8_t {
    fixed32,  // as the file stores it, 4 bytes: UINT, INT, HEX, FLOAT
    fixed8,   // as the file stores it, 1 byte: UCHAR, CHAR, CHEX
    compact,  // CNTR: a compact integer of 1 to 4 bytes
    unicode,  // a 32-bit byte length, then UTF-16
    ascf,     // a compact length with the wide flag, then 8-bit or UTF-16 text
    mtx,      // two counted lists of UNICODE names
    mat,      // a 32-bit count, then pairs of 32-bit numbers
    none,     // no type: nothing to read
};

constexpr element_kind kind_of(ddf::field_type t)
{
    switch (t) {
    case ddf::T_UINT:
    case ddf::T_INT:
    case ddf::T_HEX:
    case ddf::T_FLOAT:
        return element_kind::fixed32;
    case ddf::T_UCHAR:
    case ddf::T_CHAR:
    case ddf::T_CHEX:
        return element_kind::fixed8;
    case ddf::T_CNTR:
        return element_kind::compact;
    case ddf::T_UNICODE:
        return element_kind::unicode;
    case ddf::T_ASCF:
        return element_kind::ascf;
    case ddf::T_MTX:
        return element_kind::mtx;
    case ddf::T_MAT:
        return element_kind::mat;
    default:
        return element_kind::none;
    }
}

// Bytes of one element of a fixed kind, else 0 (the others vary in size).
constexpr std::uint32_t fixed_bytes(element_kind k)
{
    return k == element_kind::fixed32 ? 4 : k == element_kind::fixed8 ? 1 : 0;
}

// Reads the n compact integers of a CNTR field into its store (n at most the
// store's capacity). A malformed or missing one is passed over, its cell left
// as it was; false when there was one.
inline bool read_counters(dat_cursor& in, const ddf::field_def& f, std::size_t n)
{
    bool all = true;
    std::uint32_t* cells = ddf::u32_store(f);
    for (std::size_t j = 0; j < n; ++j) {
        std::int32_t v = in.read_compact();
        if (v < 0)
            all = false;
        else
            cells[j] = static_cast<std::uint32_t>(v);
    }
    return all;
}

}  // namespace disasm
