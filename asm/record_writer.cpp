// The DAT record writer: element encodings by type.
#include "record_writer.h"

#include <bit>
#include <cstring>

#include "compact_integer.h"
#include "field_rules.h"
#include "field_table.h"
#include "run.h"
#include "value_store.h"

namespace qxasm {

namespace {

// An ASCF value holding an 11-letter name and its NUL. Game files carry
// exactly these bytes after their last record.
constexpr unsigned char trailer[] = {0x0C, 0x53, 0x61, 0x66, 0x65, 0x50, 0x61, 0x63, 0x6B, 0x61, 0x67, 0x65, 0x00};

// 32-bit byte length, then each stored byte widened to one UTF-16LE unit.
void write_unicode(dat_output& out, const ddf::string_element& s)
{
    std::size_t n = static_cast<std::size_t>(s.count);
    out.put_u32(static_cast<std::uint32_t>(2 * n));
    const unsigned char* src = reinterpret_cast<const unsigned char*>(s.text);
    // The decoder keeps these texts far below half the buffer; write in
    // slices all the same so no length can overrun the room asked for.
    while (n > 0) {
        std::size_t slice = n < out_buffer_size / 2 ? n : out_buffer_size / 2;
        unsigned char* dst = out.room(2 * slice);
        std::size_t k = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Four bytes become four units with one store.
            for (; slice - k >= 4; k += 4) {
                std::uint32_t w;
                std::memcpy(&w, src + k, sizeof w);
                std::uint64_t units =
                    (w & 0xFFull) | (w & 0xFF00ull) << 8 | (w & 0xFF0000ull) << 16 | (w & 0xFF000000ull) << 24;
                std::memcpy(dst + 2 * k, &units, sizeof units);
            }
        }
        for (; k < slice; ++k) {
            dst[2 * k] = src[k];
            dst[2 * k + 1] = 0;
        }
        out.advance(2 * slice);
        src += slice;
        n -= slice;
    }
}

// Compact length L + 1, the L bytes and a NUL; the empty text is one 0 byte.
void write_ascf(dat_output& out, const ddf::string_element& s)
{
    std::size_t n = static_cast<std::size_t>(s.count);
    if (n == 0) {
        out.put_u8(0);
        return;
    }
    unsigned char* p = out.room(ddf::max_compact_bytes);
    out.advance(ddf::encode_compact(static_cast<std::uint32_t>(n + 1), p));
    out.put(s.text, n);
    out.put_u8(0);
}

void write_elements(dat_output& out, const ddf::field_def& f, std::int32_t n)
{
    using namespace ddf;
    switch (f.type) {
    case T_UINT:
    case T_INT:
    case T_HEX:
    case T_FLOAT:
        // The store holds the cells as the file does where the machine is
        // little-endian: one copy. n is at most the store's 1024 cells.
        if (n == 1) {  // most fields: no call to copy four bytes
            out.put_u32(u32_store(f)[0]);
        } else if constexpr (std::endian::native == std::endian::little) {
            out.put(u32_store(f), 4 * static_cast<std::size_t>(n));
        } else {
            for (std::int32_t j = 0; j < n; ++j)
                out.put_u32(u32_store(f)[j]);
        }
        break;
    case T_UCHAR:
    case T_CHAR:
    case T_CHEX:
        out.put(u8_store(f), static_cast<std::size_t>(n));
        break;
    case T_CNTR:
        for (std::int32_t j = 0; j < n; ++j) {
            unsigned char* p = out.room(ddf::max_compact_bytes);
            out.advance(ddf::encode_compact(u32_store(f)[j], p));
        }
        break;
    case T_UNICODE:
        for (std::int32_t j = 0; j < n; ++j)
            write_unicode(out, string_store(f)[j]);
        break;
    case T_ASCF:
        for (std::int32_t j = 0; j < n; ++j)
            write_ascf(out, string_store(f)[j]);
        break;
    case T_MTX:
        for (std::int32_t j = 0; j < n; ++j) {
            const mtx_element& m = mtx_store(f)[j];
            out.put_u32(static_cast<std::uint32_t>(m.mesh_count));
            for (std::int32_t k = 0; k < m.mesh_count; ++k)
                write_unicode(out, m.mesh[k]);
            out.put_u32(static_cast<std::uint32_t>(m.tex_count));
            for (std::int32_t k = 0; k < m.tex_count; ++k)
                write_unicode(out, m.tex[k]);
        }
        break;
    case T_MAT:
        for (std::int32_t j = 0; j < n; ++j) {
            const mat_element& m = mat_store(f)[j];
            out.put_u32(static_cast<std::uint32_t>(m.count));
            for (std::int32_t k = 0; k < m.count; ++k) {
                out.put_u32(static_cast<std::uint32_t>(m.pairs[k].id));
                out.put_u32(static_cast<std::uint32_t>(m.pairs[k].cnt));
            }
        }
        break;
    default:
        break;
    }
}

}  // namespace

void write_record(ddf::run& r, dat_output& out)
{
    // Read once: the writes through out might alias them for all the
    // compiler knows, which would reload both for every field.
    const ddf::field_def* const fields = r.field_table.fields;
    const int count = r.field_table.count;
    for (int i = 0; i < count; ++i) {
        const ddf::field_def& f = fields[i];
        // Most fields have no condition and a fixed count: no call for those.
        if (f.enbby_count != 0 && ddf::field_disabled(r, f))
            continue;
        write_elements(out, f, f.fixed_count > 0 ? f.fixed_count : ddf::element_count(r, f));
    }
}

void write_trailer(dat_output& out)
{
    out.put(trailer, sizeof trailer);
}

}  // namespace qxasm
