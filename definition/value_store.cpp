// Creation and reset of the value stores.
#include "value_store.h"

#include <cstdlib>
#include <cstring>

#include "messages.h"
#include "pooler.h"

namespace ddf {

bool is_32bit_type(field_type t)
{
    return t == T_UINT || t == T_INT || t == T_HEX || t == T_FLOAT || t == T_CNTR;
}

bool is_8bit_type(field_type t)
{
    return t == T_UCHAR || t == T_CHAR || t == T_CHEX;
}

std::int32_t store_capacity(const field_def& f)
{
    return f.fixed_count > 0 ? f.fixed_count : max_element_count;
}

std::size_t element_size(field_type t)
{
    switch (t) {
    case T_UCHAR:
    case T_CHAR:
    case T_CHEX:
        return 1;
    case T_UNICODE:
    case T_ASCF:
        return sizeof(string_element);
    case T_MTX:
        return sizeof(mtx_element);
    case T_MAT:
        return sizeof(mat_element);
    default:
        return 4;
    }
}

namespace {

int give_buffer(string_element& s, std::size_t size)
{
    s.text = static_cast<char*>(pooler_alloc(size));
    return s.text ? 0 : -1;
}

void empty_text(string_element& s)
{
    s.count = 0;
    // A fresh pooler block is zero-filled; writing only where a text is not
    // empty keeps the untouched pages of a fresh store uncommitted, and a
    // block kept from an earlier run is emptied all the same.
    if (s.text[0] != '\0')
        s.text[0] = '\0';
}

}  // namespace

int create_store(field_def& f)
{
    std::free(f.store);
    std::size_t n = static_cast<std::size_t>(store_capacity(f));
    f.store = std::calloc(n, element_size(f.type));
    if (!f.store) {
        msg("Out of memory: no value store for field '%s'.\n", f.name);
        return -1;
    }
    for (std::size_t j = 0; j < n; ++j) {
        int rc = 0;
        if (f.type == T_UNICODE) {
            rc = give_buffer(string_store(f)[j], unicode_buffer_size);
        } else if (f.type == T_ASCF) {
            rc = give_buffer(string_store(f)[j], ascf_buffer_size);
        } else if (f.type == T_MTX) {
            mtx_element& m = mtx_store(f)[j];
            for (int k = 0; k < max_mtx_names && rc == 0; ++k) {
                rc = give_buffer(m.mesh[k], unicode_buffer_size);
                if (rc == 0)
                    rc = give_buffer(m.tex[k], unicode_buffer_size);
            }
        }
        if (rc != 0) {
            msg("Out of memory: no text buffers for field '%s'.\n", f.name);
            return -1;
        }
    }
    return 0;
}

void zero_store(field_def& f)
{
    if (!f.store)
        return;
    std::size_t n = static_cast<std::size_t>(store_capacity(f));
    switch (f.type) {
    case T_UNICODE:
    case T_ASCF:
        for (std::size_t j = 0; j < n; ++j)
            empty_text(string_store(f)[j]);
        break;
    case T_MTX:
        for (std::size_t j = 0; j < n; ++j) {
            mtx_element& m = mtx_store(f)[j];
            m.mesh_count = 0;
            m.tex_count = 0;
            for (int k = 0; k < max_mtx_names; ++k) {
                empty_text(m.mesh[k]);
                empty_text(m.tex[k]);
            }
        }
        break;
    case T_MAT:
        // Pairs beyond a value's count are never read, so only counts matter.
        for (std::size_t j = 0; j < n; ++j)
            mat_store(f)[j].count = 0;
        break;
    default:
        std::memset(f.store, 0, n * element_size(f.type));
        break;
    }
}

void release_all_stores()
{
    for (int i = 0; i < max_fields; ++i) {
        std::free(field_table.fields[i].store);
        field_table.fields[i].store = nullptr;
    }
}

}  // namespace ddf
