// Element forms of the per-field value stores and their creation. A store
// holds the fixed count of elements, or 1024 for a counted field; the element
// array comes from the heap, text buffers from the pooler.
#pragma once

#include <cstddef>
#include <cstdint>

#include "field_table.h"

namespace ddf {

struct run;

inline constexpr std::size_t unicode_buffer_size = 1024;  // bytes of a UNICODE or MTX-name text
inline constexpr std::size_t ascf_buffer_size = 65536;    // bytes of an ASCF text

// A decoded text: 8-bit characters, NUL-terminated, in a buffer of the type's size.
struct string_element {
    std::int32_t count;  // characters as decoded (the reader's count, see the readers)
    char* text;
};

struct mtx_element {
    std::int32_t mesh_count;
    string_element mesh[max_mtx_names];
    std::int32_t tex_count;
    string_element tex[max_mtx_names];
};

struct mat_pair {
    std::int32_t id;
    std::int32_t cnt;
};

struct mat_element {
    std::int32_t count;
    mat_pair pairs[max_mat_pairs];
};

// Element form by type:
//   UINT, INT, HEX, FLOAT, CNTR   std::uint32_t (INT and FLOAT as their bits)
//   UCHAR, CHAR, CHEX             std::uint8_t
//   UNICODE, ASCF                 string_element
//   MTX                           mtx_element
//   MAT                           mat_element
bool is_32bit_type(field_type t);  // UINT, INT, HEX, FLOAT, CNTR
bool is_8bit_type(field_type t);   // UCHAR, CHAR, CHEX
// Bytes of one element in the form above; text buffers not included.
std::size_t element_size(field_type t);

inline std::uint32_t* u32_store(const field_def& f)
{
    return static_cast<std::uint32_t*>(f.store);
}
inline std::uint8_t* u8_store(const field_def& f)
{
    return static_cast<std::uint8_t*>(f.store);
}
inline string_element* string_store(const field_def& f)
{
    return static_cast<string_element*>(f.store);
}
inline mtx_element* mtx_store(const field_def& f)
{
    return static_cast<mtx_element*>(f.store);
}
inline mat_element* mat_store(const field_def& f)
{
    return static_cast<mat_element*>(f.store);
}

// Number of elements the field's store holds: the fixed count when positive, else 1024.
// Inline: both passes over a DAT file ask it for every field of every record.
inline std::int32_t store_capacity(const field_def& f)
{
    return f.fixed_count > 0 ? f.fixed_count : max_element_count;
}

// Creates f.store (freeing one it had), the elements zero-filled, with its
// text buffers. Returns 0, or -1 after a one-line message when the platform
// refuses memory. The buffers are reserved but not written, so a store
// commits only what records use: a text holds whatever the pooler gave (zero
// bytes in a fresh block) until a reader writes it, and every reader writes
// a text before anything reads it.
int create_store(run& r, field_def& f);

// Releases the element arrays of every store of the run's table (text
// buffers belong to the pooler).
void release_all_stores(run& r);

}  // namespace ddf
