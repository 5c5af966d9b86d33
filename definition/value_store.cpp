// Creation and reset of the value stores.
#include "value_store.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "run.h"

namespace ddf {

bool is_32bit_type(field_type t)
{
    return t == T_UINT || t == T_INT || t == T_HEX || t == T_FLOAT || t == T_CNTR;
}

bool is_8bit_type(field_type t)
{
    return t == T_UCHAR || t == T_CHAR || t == T_CHEX;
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

constexpr std::size_t mtx_texts = 2 * max_mtx_names;  // text buffers of one MTX value

// Text buffer i of the store, in the order the buffers are handed out: each
// element's in turn, an MTX value's mesh and texture names alternating.
string_element& text_slot(const field_def& f, std::size_t i)
{
    if (f.type != T_MTX)
        return string_store(f)[i];
    mtx_element& m = mtx_store(f)[i / mtx_texts];
    std::size_t k = i % mtx_texts;
    return k % 2 == 0 ? m.mesh[k / 2] : m.tex[k / 2];
}

}  // namespace

namespace {

void note_store_of(run& r, const field_def& f)
{
    const field_def* first = r.field_table.fields;
    std::less<const field_def*> before;  // a total order, also for a field outside the table
    if (!before(&f, first) && before(&f, first + max_fields))
        r.stores_end = std::max(r.stores_end, static_cast<std::size_t>(&f - first) + 1);
}

}  // namespace

int create_store(run& r, field_def& f)
{
    note_store_of(r, f);
    std::free(f.store);
    std::size_t n = static_cast<std::size_t>(store_capacity(f));
    f.store = std::calloc(n, element_size(f.type));
    if (!f.store) {
        msg(r, "Out of memory: no value store for field '%s'.\n", f.name);
        return -1;
    }
    std::size_t texts = f.type == T_UNICODE || f.type == T_ASCF ? n : f.type == T_MTX ? n * mtx_texts : 0;
    std::size_t size = f.type == T_ASCF ? ascf_buffer_size : unicode_buffer_size;
    // The pooler hands out the buffers that lie next to each other at once,
    // in the places one request per buffer would give them.
    for (std::size_t i = 0; i < texts;) {
        char* first = nullptr;
        std::size_t got = pooler_alloc_run(r, size, texts - i, &first);
        if (got == 0) {
            msg(r, "Out of memory: no text buffers for field '%s'.\n", f.name);
            return -1;
        }
        for (std::size_t g = 0; g < got; ++g)
            text_slot(f, i++).text = first + g * size;
    }
    return 0;
}

void release_all_stores(run& r)
{
    for (std::size_t i = 0; i < r.stores_end; ++i) {
        std::free(r.field_table.fields[i].store);
        r.field_table.fields[i].store = nullptr;
    }
    r.stores_end = 0;
}

}  // namespace ddf
