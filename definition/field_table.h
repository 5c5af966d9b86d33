// The loaded definition: up to 1024 field records in definition order plus the
// file-wide settings. One table per run (see run.h), cleared for each load;
// the grammar actions fill it, the sanity check reads it, the converters'
// set-up completes it.
#pragma once

#include <cstdint>

namespace ddf {

// Field types in the order of their internal codes; the scanner hands a type
// keyword's token over with one of these values.
enum field_type : std::int32_t {
    T_UINT,
    T_INT,
    T_UCHAR,
    T_CHAR,
    T_HEX,
    T_CHEX,
    T_FLOAT,
    T_UNICODE,
    T_ASCF,
    T_MTX,
    T_MAT,
    T_CNTR,
    T_NONE = -1,
};

inline constexpr int field_type_count = 12;

// Keyword of each type, indexed by its code.
extern const char* const type_names[field_type_count];

inline constexpr int max_fields = 1024;         // fields in one definition
inline constexpr int name_size = 128;           // bytes of a name buffer (127 + NUL)
inline constexpr int max_enbby_lists = 8;       // ENBBY lists per field
inline constexpr int max_enbby_slots = 8;       // slots per ENBBY list
inline constexpr int max_skipif_entries = 32;   // stored SKIPIF entries per field
inline constexpr int max_element_count = 1024;  // largest fixed count or counted length
inline constexpr int max_mtx_names = 8;         // mesh or texture names of one MTX value
inline constexpr int max_mat_pairs = 128;       // pairs of one MAT value
inline constexpr std::int32_t ord_unset = 2147483647;

struct enbby_slot {
    std::int32_t field;  // index of the enabling field
    std::int32_t value;  // compared at the enabling field's width
};

struct enbby_list {
    std::int32_t slot_count;
    enbby_slot slots[max_enbby_slots];
};

// One 32-bit SKIPIF bound: a signed integer for integer fields, a float for FLOAT.
union bound_cell {
    std::int32_t i;
    float f;
};

struct skipif_entry {
    std::int32_t lo_index;
    std::int32_t hi_index;
    bound_cell lo_value;
    bound_cell hi_value;
};

struct field_def {
    std::int32_t index;
    char name[name_size];
    field_type type;
    std::int32_t fixed_count;  // -1 when counted
    std::int32_t cntby;        // -1: none; else the counting field's index
    std::int32_t soft;         // negative: unset
    std::int32_t softm;
    std::int32_t softt;
    std::int32_t ord;
    std::int32_t enbby_count;
    std::int32_t skipif_count;  // 33 records that more than 32 were given
    void* store;                // see value_store.h for the element forms
    enbby_list enbby[max_enbby_lists];
    skipif_entry skipif[max_skipif_entries];
};

struct definition_settings {
    char fs[name_size];
    std::int32_t reccnt;
    std::int32_t header;
    std::int32_t mtxcnt_out;
    std::int32_t matcnt_out;
    std::int32_t ord_ignore;
};

struct field_table_t {
    field_def fields[max_fields];
    std::int32_t count;
    definition_settings settings;
};

// Zeroes the field records and puts the count and the settings at their start
// values (count 0, FS one tab, RECCNT OFF, HEADER/MTXCNT_OUT/MATCNT_OUT on,
// ORD_IGNORE off). Value-store pointers are dropped, not freed: stores belong
// to the run and die with it. Only the records up to the count and the one
// after it (the field being parsed) are wiped: no record beyond that is ever
// written, and a wipe of all 1024 would be most of a short run's time.
void clear_field_table(field_table_t& t);

// The six integer types with one number per element: may enable a field.
bool is_enabling_type(field_type t);
// The enabling types and CNTR: may count a field.
bool is_counting_type(field_type t);

}  // namespace ddf
