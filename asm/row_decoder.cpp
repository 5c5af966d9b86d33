// The row decoder: row layout, cell conversion by type, MTX and MAT columns.
#include "row_decoder.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "byte_words.h"
#include "cell_rules.h"
#include "char_maps.h"
#include "field_rules.h"
#include "field_table.h"
#include "run.h"
#include "table_encoding.h"
#include "value_store.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qxasm {

namespace {

// A cell's text; the scanner may have kept only the start of a runaway one.
struct cell {
    std::string_view text;
    bool truncated = false;
};

int expect(text_scanner& sc, int kind)
{
    return sc.next() == kind ? 0 : -1;
}

// Reads count separators and nothing else: the cells between them are empty.
int skip_empty(text_scanner& sc, std::int32_t count)
{
    for (std::int32_t k = 0; k < count; ++k)
        if (sc.next() != tok_separator)
            return -1;
    return 0;
}

// A value token is the text; a separator or line end is put back and the
// text is empty.
int read_cell(ddf::run& r, text_scanner& sc, cell& c)
{
    switch (sc.next()) {
    case tok_value:
        c.text = sc.value();
        c.truncated = sc.truncated();
        return 0;
    case tok_separator:
    case tok_line_end:
        sc.put_back();
        c = {};
        return 0;
    default:
        ddf::msg_line(r, "Unexpected token.");
        return -1;
    }
}

// Reads one number cell of a field of type (by the shared cell rules) into
// bits; a refused cell prints why. The type is a constant, so each use
// compiles to its own conversion.
template <ddf::field_type type>
int read_number(ddf::run& r, text_scanner& sc, std::uint32_t& bits)
{
    cell c;
    if (read_cell(r, sc, c) != 0)
        return -1;
    // A cell the scanner kept only the start of is no number of any type.
    ddf::cell_fault fault = c.truncated ? ddf::cell_fault::malformed : ddf::number_cell(type, c.text, bits);
    if (fault != ddf::cell_fault::none) {
        ddf::msg_line(r, ddf::cell_fault_message(type, c.text, fault));
        return -1;
    }
    return 0;
}

int read_unsigned(ddf::run& r, text_scanner& sc, std::uint32_t& v)
{
    return read_number<ddf::T_UINT>(r, sc, v);
}

int read_signed(ddf::run& r, text_scanner& sc, std::int32_t& v)
{
    std::uint32_t bits;
    if (read_number<ddf::T_INT>(r, sc, bits) != 0)
        return -1;
    v = static_cast<std::int32_t>(bits);
    return 0;
}

// One byte through the byte map, which is its own inverse: the bytes 187,
// 171 and 172 that stood for tab, CR and LF become those again, and are
// counted. (Tab, CR and LF themselves never reach a value token.)
inline unsigned char restore(unsigned char b, back_substitutions& subst)
{
    unsigned char m = ddf::byte_map[b];
    if (m != b) {
        if (m == '\t')
            ++subst.tabs;
        else if (m == '\r')
            ++subst.crs;
        else if (m == '\n')
            ++subst.nls;
    }
    return m;
}

constexpr std::uint64_t high_bits = 0x8080808080808080ull;

// Copies n bytes through the byte map into dst; false when one is a NUL.
// Sixteen-byte blocks (with SSE2) and words holding none of the four bytes
// that need a look are copied whole.
// high is set when a byte is above 127, in the same pass.
bool copy_text(const unsigned char* src, std::size_t n, unsigned char* dst, back_substitutions& subst, bool& high)
{
    std::uint64_t seen = 0;
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i b171 = _mm_set1_epi8(static_cast<char>(171));
    const __m128i b172 = _mm_set1_epi8(static_cast<char>(172));
    const __m128i b187 = _mm_set1_epi8(static_cast<char>(187));
    __m128i seen16 = zero;
    for (; n - k >= 16; k += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        seen16 = _mm_or_si128(seen16, v);
        __m128i look = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_cmpeq_epi8(v, b171)),
                                    _mm_or_si128(_mm_cmpeq_epi8(v, b172), _mm_cmpeq_epi8(v, b187)));
        if (_mm_movemask_epi8(look) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), v);
            continue;
        }
        for (std::size_t j = k; j < k + 16; ++j) {
            if (src[j] == 0)
                return false;
            dst[j] = restore(src[j], subst);
        }
    }
    if (_mm_movemask_epi8(seen16) != 0)
        seen |= high_bits;
#endif
    for (; n - k >= 8; k += 8) {
        std::uint64_t w;
        std::memcpy(&w, src + k, sizeof w);
        seen |= w;
        if ((zero_bytes(w) | bytes_equal(w, 171) | bytes_equal(w, 172) | bytes_equal(w, 187)) == 0) {
            std::memcpy(dst + k, &w, sizeof w);
            continue;
        }
        for (std::size_t j = k; j < k + 8; ++j) {
            if (src[j] == 0)
                return false;
            dst[j] = restore(src[j], subst);
        }
    }
    for (; k < n; ++k) {
        seen |= src[k];
        if (src[k] == 0)
            return false;
        dst[k] = restore(src[k], subst);
    }
    high = (seen & high_bits) != 0;
    return true;
}

// Bytes of a cell's text kept to show in the UTF-8 refusal.
constexpr std::size_t kept_multibyte_text = 40;

void note_place(cell_place& place, const back_substitutions& subst, std::int32_t field)
{
    if (place.row < 0)
        place = {subst.row, field};
}

// What a text cell says of the table's encoding; wide: written as UTF-16.
void note_text(std::string_view text, bool high, bool wide, std::int32_t field, back_substitutions& subst)
{
    text_findings& t = subst.findings;
    if (high) {
        if (t.all_utf8 && !is_utf8(text)) {
            t.all_utf8 = false;
        } else if (t.all_utf8 && t.first_multibyte.row < 0) {
            note_place(t.first_multibyte, subst, field);
            t.multibyte_text.assign(utf8_start(text, kept_multibyte_text));
        }
        if (wide) {
            if (std::int32_t c1 = c1_bytes_in(text)) {
                t.c1_bytes += c1;
                note_place(t.first_c1, subst, field);
            }
        }
    }
    if (!text.empty() && text.back() == '"' && spreadsheet_quoted(text)) {
        ++t.quoted_cells;
        note_place(t.first_quoted, subst, field);
    }
}

int read_text(ddf::run& r, text_scanner& sc, std::size_t limit, bool wide, std::int32_t field, ddf::string_element& s,
              back_substitutions& subst)
{
    cell c;
    if (read_cell(r, sc, c) != 0)
        return -1;
    ddf::cell_fault fault =
        c.truncated ? ddf::cell_fault::too_long : store_text_cell(c.text, limit, wide, field, s, subst);
    if (fault != ddf::cell_fault::none) {
        ddf::msg_line(r, ddf::cell_fault_message(ddf::T_ASCF, c.text, fault));
        return -1;
    }
    return 0;
}

// Reads a count cell of an MTX or MAT column by the UINT rules and refuses a
// count that the column's slots cannot hold: the writer would write slots
// that no cell filled.
int read_slot_count(ddf::run& r, text_scanner& sc, const ddf::field_def& f, const char* what, std::int32_t slots,
                    std::int32_t& count)
{
    std::uint32_t v;
    if (read_unsigned(r, sc, v) != 0)
        return -1;
    count = static_cast<std::int32_t>(v);
    if (count < 0 || count > slots) {
        ddf::msg(r, "%s count %d of %s field '%s' is out of range (0 to %d).\n", what, count, ddf::type_names[f.type],
                 f.name, slots);
        return -1;
    }
    return 0;
}

int read_name_slots(ddf::run& r, text_scanner& sc, const ddf::field_def& f, std::int32_t slots, std::int32_t count,
                    ddf::string_element* names, back_substitutions& subst)
{
    for (std::int32_t k = 0; k < slots; ++k) {
        if (expect(sc, tok_separator) != 0)
            return -1;
        // count is at most slots, at most the 8 names of a value. A slot
        // beyond the count is left unread; a value there makes the next
        // separator check fail.
        if (k < count && read_text(r, sc, max_unicode_text, true, f.index, names[k], subst) != 0)
            return -1;
    }
    return 0;
}

int read_mtx(ddf::run& r, text_scanner& sc, const ddf::field_def& f, ddf::mtx_element& m, back_substitutions& subst)
{
    if (read_slot_count(r, sc, f, "Mesh", f.softm, m.mesh_count) != 0)
        return -1;
    if (read_name_slots(r, sc, f, f.softm, m.mesh_count, m.mesh, subst) != 0)
        return -1;
    if (expect(sc, tok_separator) != 0)
        return -1;
    if (read_slot_count(r, sc, f, "Texture", f.softt, m.tex_count) != 0)
        return -1;
    return read_name_slots(r, sc, f, f.softt, m.tex_count, m.tex, subst);
}

int read_mat(ddf::run& r, text_scanner& sc, const ddf::field_def& f, ddf::mat_element& m)
{
    if (read_slot_count(r, sc, f, "Pair", f.softm, m.count) != 0)
        return -1;
    for (std::int32_t k = 0; k < f.softm; ++k) {
        if (expect(sc, tok_separator) != 0)
            return -1;
        if (k < m.count) {
            std::uint32_t cnt;
            if (read_signed(r, sc, m.pairs[k].id) != 0 || expect(sc, tok_separator) != 0 ||
                read_unsigned(r, sc, cnt) != 0)
                return -1;
            m.pairs[k].cnt = static_cast<std::int32_t>(cnt);
        } else if (expect(sc, tok_separator) != 0) {
            return -1;
        }
    }
    return 0;
}

int read_element(ddf::run& r, text_scanner& sc, const ddf::field_def& f, std::int32_t j, back_substitutions& subst)
{
    using namespace ddf;
    switch (f.type) {
    case T_UINT:
        return read_number<T_UINT>(r, sc, u32_store(f)[j]);
    case T_INT:
        return read_number<T_INT>(r, sc, u32_store(f)[j]);
    case T_HEX:
        return read_number<T_HEX>(r, sc, u32_store(f)[j]);
    case T_FLOAT:
        return read_number<T_FLOAT>(r, sc, u32_store(f)[j]);
    case T_CNTR:
        return read_number<T_CNTR>(r, sc, u32_store(f)[j]);
    case T_UCHAR:
    case T_CHAR:
    case T_CHEX: {
        std::uint32_t bits;
        int rc = f.type == T_CHEX   ? read_number<T_CHEX>(r, sc, bits)
                 : f.type == T_CHAR ? read_number<T_CHAR>(r, sc, bits)
                                    : read_number<T_UCHAR>(r, sc, bits);
        if (rc != 0)
            return -1;
        u8_store(f)[j] = static_cast<std::uint8_t>(bits);
        return 0;
    }
    case T_UNICODE:
        return read_text(r, sc, max_unicode_text, true, f.index, string_store(f)[j], subst);
    case T_ASCF:
        return read_text(r, sc, max_ascf_text, false, f.index, string_store(f)[j], subst);
    case T_MTX:
        return read_mtx(r, sc, f, mtx_store(f)[j], subst);
    case T_MAT:
        return read_mat(r, sc, f, mat_store(f)[j]);
    default:
        return -1;
    }
}

// Cells of one column: MTX counts and names, MAT count and pairs, else one.
std::int32_t column_width(const ddf::field_def& f)
{
    if (f.type == ddf::T_MTX)
        return 2 + f.softm + f.softt;
    if (f.type == ddf::T_MAT)
        return 1 + 2 * f.softm;
    return 1;
}

int read_field(ddf::run& r, text_scanner& sc, const ddf::field_def& f, back_substitutions& subst)
{
    const std::int32_t width = column_width(f);
    if (f.enbby_count != 0 && ddf::field_disabled(r, f))
        return skip_empty(sc, f.soft * width - 1);
    std::int32_t n = f.fixed_count > 0 ? f.fixed_count : ddf::element_count_checked(r, f);
    if (n < 0)
        return -1;
    // Only SOFT columns are read, but the writer writes n elements.
    if (n > f.soft) {
        ddf::msg(r, "Count %d of field '%s' is above its soft limit (%d).\n", n, f.name, f.soft);
        return -1;
    }
    for (std::int32_t j = 0; j < f.soft; ++j) {
        if (j > 0 && expect(sc, tok_separator) != 0)
            return -1;
        if (j < n) {  // n is at most the fixed count or 1024: within the store
            if (read_element(r, sc, f, j, subst) != 0)
                return -1;
        } else if (skip_empty(sc, width - 1) != 0) {
            return -1;
        }
    }
    return 0;
}

}  // namespace

ddf::cell_fault store_text_cell(std::string_view text, std::size_t limit, bool wide, std::int32_t field,
                                ddf::string_element& s, back_substitutions& subst)
{
    if (text.size() > limit)
        return ddf::cell_fault::too_long;
    std::size_t n = text.size();  // at most limit, below the buffer size
    // A NUL would end the text early when it is read back, and the writer
    // would write a length that the text does not have.
    bool high = false;
    if (!copy_text(reinterpret_cast<const unsigned char*>(text.data()), n, reinterpret_cast<unsigned char*>(s.text),
                   subst, high))
        return ddf::cell_fault::nul_byte;
    s.text[n] = '\0';
    s.count = static_cast<std::int32_t>(n);
    note_text(text, high, wide, field, subst);
    return ddf::cell_fault::none;
}

bool take_text_cell(std::string_view bytes, std::size_t limit, bool wide, std::int32_t field, ddf::string_element& s,
                    back_substitutions& subst, std::size_t& len)
{
    const unsigned char* src = reinterpret_cast<const unsigned char*>(bytes.data());
    unsigned char* dst = reinterpret_cast<unsigned char*>(s.text);
    const std::size_t n = bytes.size();
    // The text buffer holds limit bytes and the NUL: whole blocks are stored
    // only where they fit in it.
    const std::size_t room = limit + 1;
    std::size_t k = 0;
    bool high = false;
    bool ended = false;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i b171 = _mm_set1_epi8(static_cast<char>(171));
    const __m128i b172 = _mm_set1_epi8(static_cast<char>(172));
    const __m128i b187 = _mm_set1_epi8(static_cast<char>(187));
    unsigned seen = 0;
    while (n - k >= 16 && room - k >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, cr))));
        unsigned look = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_cmpeq_epi8(v, b171)),
                                           _mm_or_si128(_mm_cmpeq_epi8(v, b172), _mm_cmpeq_epi8(v, b187)))));
        // The bytes of the cell in this block: all, or those before its end.
        const unsigned take = ends ? static_cast<unsigned>(std::countr_zero(ends)) : 16;
        const unsigned in_cell = take == 16 ? 0xFFFFu : (1u << take) - 1;
        seen |= static_cast<unsigned>(_mm_movemask_epi8(v)) & in_cell;
        if ((look & in_cell) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), v);
        } else {
            for (std::size_t j = k; j < k + take; ++j) {
                if (src[j] == 0)
                    return false;
                dst[j] = restore(src[j], subst);
            }
        }
        k += take;
        if (ends) {
            ended = true;
            break;
        }
    }
    high = seen != 0;
#endif
    if (!ended) {
        for (;; ++k) {
            if (k == n)
                return false;  // the end lies beyond the block
            const unsigned char c = src[k];
            if (c == '\t' || c == '\n' || c == '\r')
                break;
            if (k == limit || c == 0)
                return false;  // too long, or holds a NUL
            high |= c > 127;
            dst[k] = restore(c, subst);
        }
    }
    if (k > limit)
        return false;
    dst[k] = '\0';
    s.count = static_cast<std::int32_t>(k);
    note_text(bytes.substr(0, k), high, wide, field, subst);
    len = k;
    return true;
}

std::int64_t cells_per_row(ddf::run& r)
{
    std::int64_t cells = 0;
    for (std::int32_t i = 0; i < r.field_table.count; ++i) {
        const ddf::field_def& f = r.field_table.fields[i];
        cells += static_cast<std::int64_t>(f.soft) * column_width(f);
    }
    return cells;
}

row_status read_row(ddf::run& r, text_scanner& sc, std::int32_t& fail_field, back_substitutions& subst)
{
    if (sc.next() == tok_end)
        return row_end_of_table;
    sc.put_back();
    const std::int32_t count = r.field_table.count;
    for (std::int32_t i = 0; i < count; ++i) {
        if ((i > 0 && expect(sc, tok_separator) != 0) || read_field(r, sc, r.field_table.fields[i], subst) != 0) {
            fail_field = i;
            return row_failed;
        }
    }
    if (expect(sc, tok_line_end) != 0) {
        fail_field = count;
        return row_failed;
    }
    return row_read;
}

}  // namespace qxasm
