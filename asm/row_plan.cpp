// The one-pass row reader: cells are cut at tabs and line ends straight in
// the scanner's block, with no tokens and nothing put back, and the record's
// bytes go out as its cells are read, in the order write_record writes them.
// It only ever accepts what read_row accepts; on anything else it gives up
// without a message, leaves the scanner where the row starts and the output
// as it was.
#include "row_plan.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "cell_rules.h"
#include "compact_integer.h"
#include "field_rules.h"
#include "record_writer.h"
#include "run.h"
#include "short_cells.h"
#include "value_store.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qxasm {

namespace {

inline unsigned char* put_u32(unsigned char* w, std::uint32_t v)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(w, &v, sizeof v);
        return w + 4;
    }
    w[0] = static_cast<unsigned char>(v);
    w[1] = static_cast<unsigned char>(v >> 8);
    w[2] = static_cast<unsigned char>(v >> 16);
    w[3] = static_cast<unsigned char>(v >> 24);
    return w + 4;
}

// A UNICODE text as write_record writes it: its byte length as UTF-16, then
// each byte widened to one unit.
unsigned char* put_unicode(unsigned char* w, const ddf::string_element& s)
{
    const std::size_t n = static_cast<std::size_t>(s.count);
    w = put_u32(w, static_cast<std::uint32_t>(2 * n));
    const unsigned char* src = reinterpret_cast<const unsigned char*>(s.text);
    std::size_t k = 0;
#if defined(__SSE2__)
    // Sixteen bytes become sixteen units, interleaved with zeros.
    const __m128i zero = _mm_setzero_si128();
    for (; n - k >= 16; k += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 2 * k), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 2 * k + 16), _mm_unpackhi_epi8(v, zero));
    }
    // Then eight bytes at once, and the last seven or fewer one by one.
    if (n - k >= 8) {
        __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 2 * k), _mm_unpacklo_epi8(v, zero));
        k += 8;
    }
#endif
    for (; k < n; ++k) {
        w[2 * k] = src[k];
        w[2 * k + 1] = 0;
    }
    return w + 2 * n;
}

// An ASCF text: one 0 byte when empty, else its compact length with the NUL,
// the bytes and the NUL.
unsigned char* put_ascf(unsigned char* w, const ddf::string_element& s)
{
    const std::size_t n = static_cast<std::size_t>(s.count);
    if (n == 0) {
        *w = 0;
        return w + 1;
    }
    w += ddf::encode_compact(static_cast<std::uint32_t>(n + 1), w);
    std::memcpy(w, s.text, n);
    w[n] = 0;
    return w + n + 1;
}

// Reads the cells of one row; with writes, also puts the record's bytes at
// the cursor, which the caller has given room for the largest record.
template <bool writes>
class row_pass {
public:
    row_pass(ddf::run& r, std::string_view bytes, unsigned char* out, back_substitutions& subst)
        : r_(r), p_(bytes.data()), n_(bytes.size()), w_(out), subst_(subst)
    {
    }

    std::size_t taken() const { return pos_; }
    unsigned char* cursor() const { return w_; }
    const char* bytes() const { return p_; }
    std::size_t size() const { return n_; }
    ddf::run& run() const { return r_; }
    // Takes over where the row loop's own cursor stands (in the bytes).
    void resume(const char* cur, unsigned char* w)
    {
        pos_ = static_cast<std::size_t>(cur - p_);
        w_ = w;
    }

    bool separator()
    {
        if (pos_ < n_ && p_[pos_] == '\t') {
            ++pos_;
            return true;
        }
        return false;
    }

    bool separators(std::int32_t count)
    {
        for (std::int32_t k = 0; k < count; ++k)
            if (!separator())
                return false;
        return true;
    }

    // The cell at the position, up to the tab or line end after it, which
    // must lie in the block; empty when one follows at once.
    bool cell(std::string_view& text)
    {
        std::size_t end = value_run_end(p_, pos_, n_);
        if (end == n_)
            return false;
        text = std::string_view(p_ + pos_, end - pos_);
        pos_ = end;
        return true;
    }

    // A number cell by the shared rules: the short form in one pass, any
    // other text cut first and converted whole.
    template <ddf::field_type type>
    bool number(std::uint32_t& bits)
    {
        std::size_t len;
        if (ddf::short_number_cell<type>(p_ + pos_, n_ - pos_, len, bits)) {
            pos_ += len;
            return true;
        }
        std::string_view text;
        return cell(text) && ddf::number_cell(type, text, bits) == ddf::cell_fault::none;
    }

    template <ddf::field_type type>
    bool word(std::uint32_t& cell)
    {
        if (!number<type>(cell))
            return false;
        if constexpr (writes)
            w_ = put_u32(w_, cell);
        return true;
    }

    template <ddf::field_type type>
    bool byte(std::uint8_t& cell)
    {
        std::uint32_t bits;
        if (!number<type>(bits))
            return false;
        cell = static_cast<std::uint8_t>(bits);
        if constexpr (writes)
            *w_++ = cell;
        return true;
    }

    bool counter(std::uint32_t& cell)
    {
        if (!number<ddf::T_CNTR>(cell))
            return false;
        if constexpr (writes)  // within compact range: the cell rules saw to that
            w_ += ddf::encode_compact(cell, w_);
        return true;
    }

    // Out of line, as are the fields by rules: the step that nearly every
    // cell takes stays small.
    [[gnu::noinline]] bool text(std::size_t limit, bool wide, std::int32_t field, ddf::string_element& s)
    {
        std::size_t len;
        if (!take_text_cell(std::string_view(p_ + pos_, n_ - pos_), limit, wide, field, s, subst_, len))
            return false;
        pos_ += len;
        if constexpr (writes)
            w_ = wide ? put_unicode(w_, s) : put_ascf(w_, s);
        return true;
    }

    bool line_end() const { return pos_ < n_ && (p_[pos_] == '\n' || p_[pos_] == '\r'); }

    bool slot_count(std::int32_t slots, std::int32_t& count)
    {
        std::uint32_t v;
        if (!number<ddf::T_UINT>(v) || v > static_cast<std::uint32_t>(slots))
            return false;
        count = static_cast<std::int32_t>(v);
        if constexpr (writes)
            w_ = put_u32(w_, v);
        return true;
    }

    bool name_slots(const ddf::field_def& f, std::int32_t slots, std::int32_t count, ddf::string_element* names)
    {
        for (std::int32_t k = 0; k < slots; ++k) {
            if (!separator())
                return false;
            if (k < count && !text(max_unicode_text, true, f.index, names[k]))
                return false;
        }
        return true;
    }

    bool mtx(const ddf::field_def& f, ddf::mtx_element& m)
    {
        return slot_count(f.softm, m.mesh_count) && name_slots(f, f.softm, m.mesh_count, m.mesh) && separator() &&
               slot_count(f.softt, m.tex_count) && name_slots(f, f.softt, m.tex_count, m.tex);
    }

    bool mat(const ddf::field_def& f, ddf::mat_element& m)
    {
        if (!slot_count(f.softm, m.count))
            return false;
        for (std::int32_t k = 0; k < f.softm; ++k) {
            if (!separator())
                return false;
            if (k < m.count) {
                std::uint32_t id, cnt;
                if (!word<ddf::T_INT>(id) || !separator() || !word<ddf::T_UINT>(cnt))
                    return false;
                m.pairs[k].id = static_cast<std::int32_t>(id);
                m.pairs[k].cnt = static_cast<std::int32_t>(cnt);
            } else if (!separator()) {
                return false;
            }
        }
        return true;
    }

    bool element(const column_step& st, std::int32_t j)
    {
        using namespace ddf;
        const field_def& f = *st.field;
        switch (st.type) {
        case T_UINT:
            return word<T_UINT>(u32_store(f)[j]);
        case T_INT:
            return word<T_INT>(u32_store(f)[j]);
        case T_HEX:
            return word<T_HEX>(u32_store(f)[j]);
        case T_FLOAT:
            return word<T_FLOAT>(u32_store(f)[j]);
        case T_CNTR:
            return counter(u32_store(f)[j]);
        case T_UCHAR:
            return byte<T_UCHAR>(u8_store(f)[j]);
        case T_CHAR:
            return byte<T_CHAR>(u8_store(f)[j]);
        case T_CHEX:
            return byte<T_CHEX>(u8_store(f)[j]);
        case T_UNICODE:
            return text(max_unicode_text, true, f.index, string_store(f)[j]);
        case T_ASCF:
            return text(max_ascf_text, false, f.index, string_store(f)[j]);
        case T_MTX:
            return mtx(f, mtx_store(f)[j]);
        case T_MAT:
            return mat(f, mat_store(f)[j]);
        default:
            return false;
        }
    }

    // The steps that the row loop hands over: texts, and fields by rules.
    bool step(const column_step& st)
    {
        using namespace ddf;
        const field_def& f = *st.field;
        switch (st.kind) {
        case step_kind::one_unicode:
            return text(max_unicode_text, true, f.index, string_store(f)[0]);
        case step_kind::one_ascf:
            return text(max_ascf_text, false, f.index, string_store(f)[0]);
        default:
            return field(st);
        }
    }

    [[gnu::noinline]] bool field(const column_step& st)
    {
        if (st.enabled_by && ddf::field_disabled(r_, *st.field))
            return separators(st.soft * st.width - 1);
        std::int32_t n = st.fixed_count > 0 ? st.fixed_count : ddf::element_count(r_, *st.field);
        // A count the store cannot hold or above the soft limit is refused,
        // with its message, by read_row.
        if (n < 0 || n > st.soft || n > ddf::max_element_count)
            return false;
        for (std::int32_t j = 0; j < st.soft; ++j) {
            if (j > 0 && !separator())
                return false;
            if (j < n) {
                if (!element(st, j))
                    return false;
            } else if (!separators(st.width - 1)) {
                return false;
            }
        }
        return true;
    }

private:
    ddf::run& r_;
    const char* p_;
    std::size_t n_;
    std::size_t pos_ = 0;
    unsigned char* w_;
    back_substitutions& subst_;
};

// The counts a row adds to; what else it notes comes out the same when the
// row is read a second time.
struct row_counts {
    std::int32_t tabs, crs, nls, c1_bytes, quoted_cells;

    explicit row_counts(const back_substitutions& s)
        : tabs(s.tabs), crs(s.crs), nls(s.nls), c1_bytes(s.findings.c1_bytes), quoted_cells(s.findings.quoted_cells)
    {
    }

    void restore(back_substitutions& s) const
    {
        s.tabs = tabs;
        s.crs = crs;
        s.nls = nls;
        s.findings.c1_bytes = c1_bytes;
        s.findings.quoted_cells = quoted_cells;
    }
};

std::int32_t cells_of_column(const ddf::field_def& f)
{
    if (f.type == ddf::T_MTX)
        return 2 + f.softm + f.softt;
    if (f.type == ddf::T_MAT)
        return 1 + 2 * f.softm;
    return 1;
}

constexpr std::size_t unicode_bytes = 4 + 2 * max_unicode_text;

// The most bytes one element of f can take in a record.
std::size_t element_bound(const ddf::field_def& f)
{
    using namespace ddf;
    switch (f.type) {
    case T_UINT:
    case T_INT:
    case T_HEX:
    case T_FLOAT:
        return 4;
    case T_UCHAR:
    case T_CHAR:
    case T_CHEX:
        return 1;
    case T_CNTR:
        return max_compact_bytes;
    case T_UNICODE:
        return unicode_bytes;
    case T_ASCF:
        return max_compact_bytes + max_ascf_text + 1;
    case T_MTX:
        return 8 + static_cast<std::size_t>(f.softm + f.softt) * unicode_bytes;
    case T_MAT:
        return 4 + 8 * static_cast<std::size_t>(f.softm);
    default:
        return 0;
    }
}

// A field of several numbers, fixed or counted, none of them conditional.
step_kind words_kind(const ddf::field_def& f)
{
    using namespace ddf;
    if (f.enbby_count != 0 || f.soft < 1)
        return step_kind::by_rules;
    switch (f.type) {
    case T_UINT:
        return step_kind::uint_words;
    case T_INT:
        return step_kind::int_words;
    case T_HEX:
        return step_kind::hex_words;
    case T_FLOAT:
        return step_kind::float_words;
    default:
        return step_kind::by_rules;
    }
}

step_kind kind_of(const ddf::field_def& f)
{
    using namespace ddf;
    if (f.fixed_count != 1 || f.soft != 1 || f.enbby_count != 0)
        return words_kind(f);
    switch (f.type) {
    case T_UINT:
        return step_kind::one_uint;
    case T_INT:
        return step_kind::one_int;
    case T_HEX:
        return step_kind::one_hex;
    case T_FLOAT:
        return step_kind::one_float;
    case T_CNTR:
        return step_kind::one_cntr;
    case T_UCHAR:
    case T_CHAR:
        return step_kind::one_byte;
    case T_CHEX:
        return step_kind::one_chex;
    case T_UNICODE:
        return step_kind::one_unicode;
    case T_ASCF:
        return step_kind::one_ascf;
    default:
        return step_kind::by_rules;
    }
}

// The row loop's own steps. Its cursor (cur in the row's bytes, which end
// at lim, and the record's w) lives in locals that these take by
// reference, and so stays in registers from cell to cell.

inline bool hot_separator(const char* lim, const char*& cur)
{
    if (cur < lim && *cur == '\t') {
        ++cur;
        return true;
    }
    return false;
}

struct long_number {
    bool ok;
    std::uint32_t bits;
    const char* end;
};

// A number cell that is not short: cut at its end, which must lie before
// lim, and converted whole by the shared rules.
[[gnu::noinline]] long_number number_the_long_way(ddf::field_type type, const char* lim, const char* cur)
{
    const std::size_t n = static_cast<std::size_t>(lim - cur);
    const std::size_t end = value_run_end(cur, 0, n);
    if (end == n)
        return {false, 0, cur};
    std::uint32_t bits = 0;
    const bool ok = ddf::number_cell(type, std::string_view(cur, end), bits) == ddf::cell_fault::none;
    return {ok, bits, cur + end};
}

template <ddf::field_type type>
[[gnu::always_inline]] inline bool hot_number(const char* lim, const char*& cur, std::uint32_t& bits)
{
    std::size_t len;
    if (ddf::short_number_cell<type>(cur, static_cast<std::size_t>(lim - cur), len, bits)) {
        cur += len;
        return true;
    }
    const long_number l = number_the_long_way(type, lim, cur);
    cur = l.end;
    bits = l.bits;
    return l.ok;
}

template <ddf::field_type type, bool writes>
[[gnu::always_inline]] inline bool hot_word(const char* lim, const char*& cur, unsigned char*& w, std::uint32_t& cell)
{
    std::uint32_t bits;
    if (!hot_number<type>(lim, cur, bits))
        return false;
    cell = bits;
    if constexpr (writes)
        w = put_u32(w, bits);
    return true;
}

template <ddf::field_type type, bool writes>
[[gnu::always_inline]] inline bool hot_byte(const char* lim, const char*& cur, unsigned char*& w, std::uint8_t& cell)
{
    std::uint32_t bits;
    if (!hot_number<type>(lim, cur, bits))
        return false;
    cell = static_cast<std::uint8_t>(bits);
    if constexpr (writes)
        *w++ = cell;
    return true;
}

template <bool writes>
[[gnu::always_inline]] inline bool hot_counter(const char* lim, const char*& cur, unsigned char*& w,
                                               std::uint32_t& cell)
{
    std::uint32_t bits;
    if (!hot_number<ddf::T_CNTR>(lim, cur, bits))
        return false;
    cell = bits;
    if constexpr (writes)  // within compact range: the cell rules saw to that
        w += ddf::encode_compact(bits, w);
    return true;
}

// Where a step out of line left the row loop's cursor.
struct step_end {
    bool ok;
    const char* cur;
    unsigned char* w;
};

// As row_pass::field for a field of one-cell columns without ENBBY, with
// the type's switch out of the loop. Out of line, with a cursor of its own:
// the row loop stays small enough for its cursor to stay in registers.
template <ddf::field_type type, bool writes>
[[gnu::noinline]] step_end hot_words(ddf::run& r, const column_step& st, const char* lim, const char* cur,
                                     unsigned char* w)
{
    const std::int32_t count = st.fixed_count > 0 ? st.fixed_count : ddf::element_count(r, *st.field);
    // Refused with its message by read_row, as in field().
    if (count < 0 || count > st.soft || count > ddf::max_element_count)
        return {false, cur, w};
    std::uint32_t* store = ddf::u32_store(*st.field);  // holds count: the fixed count, or 1024
    for (std::int32_t j = 0; j < count; ++j)
        if ((j > 0 && !hot_separator(lim, cur)) || !hot_word<type, writes>(lim, cur, w, store[j]))
            return {false, cur, w};
    // The columns after the count are empty: only their tabs.
    for (std::int32_t j = count > 0 ? count : 1; j < st.soft; ++j)
        if (!hot_separator(lim, cur))
            return {false, cur, w};
    return {true, cur, w};
}

template <ddf::field_type type, bool writes>
[[gnu::always_inline]] inline bool hot_words_step(ddf::run& r, const column_step& st, const char* lim, const char*& cur,
                                                  unsigned char*& w)
{
    const step_end e = hot_words<type, writes>(r, st, lim, cur, w);
    cur = e.cur;
    w = e.w;
    return e.ok;
}

template <bool writes>
[[gnu::always_inline]] inline bool hot_step(row_pass<writes>& pass, const column_step& st, const char* lim,
                                            const char*& cur, unsigned char*& w)
{
    using namespace ddf;
    const field_def& f = *st.field;
    switch (st.kind) {
    case step_kind::one_uint:
        return hot_word<T_UINT, writes>(lim, cur, w, u32_store(f)[0]);
    case step_kind::one_int:
        return hot_word<T_INT, writes>(lim, cur, w, u32_store(f)[0]);
    case step_kind::one_hex:
        return hot_word<T_HEX, writes>(lim, cur, w, u32_store(f)[0]);
    case step_kind::one_float:
        return hot_word<T_FLOAT, writes>(lim, cur, w, u32_store(f)[0]);
    case step_kind::one_cntr:
        return hot_counter<writes>(lim, cur, w, u32_store(f)[0]);
    case step_kind::one_byte:
        return st.type == T_CHAR ? hot_byte<T_CHAR, writes>(lim, cur, w, u8_store(f)[0])
                                 : hot_byte<T_UCHAR, writes>(lim, cur, w, u8_store(f)[0]);
    case step_kind::one_chex:
        return hot_byte<T_CHEX, writes>(lim, cur, w, u8_store(f)[0]);
    case step_kind::uint_words:
        return hot_words_step<T_UINT, writes>(pass.run(), st, lim, cur, w);
    case step_kind::int_words:
        return hot_words_step<T_INT, writes>(pass.run(), st, lim, cur, w);
    case step_kind::hex_words:
        return hot_words_step<T_HEX, writes>(pass.run(), st, lim, cur, w);
    case step_kind::float_words:
        return hot_words_step<T_FLOAT, writes>(pass.run(), st, lim, cur, w);
    default: {
        // Texts and fields by rules: the pass takes the cursor over and
        // hands it back.
        pass.resume(cur, w);
        const bool ok = pass.step(st);
        cur = pass.bytes() + pass.taken();
        w = pass.cursor();
        return ok;
    }
    }
}

// Reads the row at the start of the pass's bytes; true when it was read
// whole and a line end follows it. The record then ends at the pass's
// cursor.
template <bool writes>
[[gnu::noinline]] bool read_pass(row_pass<writes>& pass, const std::vector<column_step>& steps)
{
    const char* const lim = pass.bytes() + pass.size();
    const char* cur = pass.bytes();
    unsigned char* w = pass.cursor();
    const column_step* st = steps.data();
    const column_step* const end = st + steps.size();
    bool ok = hot_step(pass, *st, lim, cur, w);
    while (ok && ++st != end)
        ok = hot_separator(lim, cur) && hot_step(pass, *st, lim, cur, w);
    pass.resume(cur, w);
    return ok && pass.line_end();
}

}  // namespace

row_plan::row_plan(ddf::run& r) : r_(r)
{
    const std::int32_t count = r.field_table.count;
    steps_.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        ddf::field_def& f = r.field_table.fields[i];
        steps_.push_back({&f, kind_of(f), f.type, f.soft, f.fixed_count, cells_of_column(f), f.enbby_count != 0});
        // The pass reads at most soft elements of a field (and refuses a
        // count above it), so soft of them bound what it writes.
        record_bound_ += static_cast<std::size_t>(f.soft > 0 ? f.soft : 0) * element_bound(f);
    }
    // A record may take at most half the output's buffer, so that asking
    // for its room leaves the writes large.
    writes_in_pass_ = record_bound_ <= out_buffer_size / 2;
}

row_status row_plan::read(text_scanner& sc, dat_output& out, std::int32_t& fail_field, back_substitutions& subst) const
{
    std::string_view rest = sc.block_rest();
    if (!rest.empty() && rest.front() != '\n' && rest.front() != '\r' && !steps_.empty()) {
        const row_counts before(subst);
        std::size_t taken = 0;
        bool ok;
        unsigned char* record = nullptr;
        std::size_t written = 0;
        if (writes_in_pass_) {
            record = out.room(record_bound_);
            row_pass<true> pass(r_, rest, record, subst);
            ok = read_pass(pass, steps_);
            taken = pass.taken();
            written = static_cast<std::size_t>(pass.cursor() - record);
        } else {
            row_pass<false> pass(r_, rest, nullptr, subst);
            ok = read_pass(pass, steps_);
            taken = pass.taken();
        }
        if (ok) {
            sc.skip_taken(taken);
            // The byte there is a line end: the token is one.
            if (sc.next() != tok_line_end) {
                fail_field = static_cast<std::int32_t>(steps_.size());
                return row_failed;
            }
            if (writes_in_pass_)
                out.advance(written);
            else
                write_record(r_, out);
            return row_read;
        }
        before.restore(subst);
    }
    row_status st = read_row(r_, sc, fail_field, subst);
    if (st == row_read)
        write_record(r_, out);
    return st;
}

}  // namespace qxasm
