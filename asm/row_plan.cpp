// The one-pass row reader: cells are cut at tabs and line ends straight in
// the scanner's block, with no tokens and nothing put back. It only ever
// accepts what read_row accepts; on anything else it gives up without a
// message and leaves the scanner where the row starts.
#include "row_plan.h"

#include <string_view>

#include "cell_rules.h"
#include "field_rules.h"
#include "run.h"
#include "value_store.h"

namespace qxasm {

namespace {

class row_pass {
public:
    row_pass(ddf::run& r, std::string_view bytes, back_substitutions& subst)
        : r_(r), p_(bytes.data()), n_(bytes.size()), subst_(subst)
    {
    }

    std::size_t taken() const { return pos_; }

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

    bool number(ddf::field_type type, std::uint32_t& bits)
    {
        std::string_view text;
        return cell(text) && ddf::number_cell(type, text, bits) == ddf::cell_fault::none;
    }

    bool text(std::size_t limit, bool wide, std::int32_t field, ddf::string_element& s)
    {
        std::string_view t;
        return cell(t) && store_text_cell(t, limit, wide, field, s, subst_) == ddf::cell_fault::none;
    }

    bool line_end() const { return pos_ < n_ && (p_[pos_] == '\n' || p_[pos_] == '\r'); }

    bool slot_count(std::int32_t slots, std::int32_t& count)
    {
        std::uint32_t v;
        if (!number(ddf::T_UINT, v) || v > static_cast<std::uint32_t>(slots))
            return false;
        count = static_cast<std::int32_t>(v);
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
                if (!number(ddf::T_INT, id) || !separator() || !number(ddf::T_UINT, cnt))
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
        case T_INT:
        case T_HEX:
        case T_FLOAT:
        case T_CNTR:
            return number(st.type, u32_store(f)[j]);
        case T_UCHAR:
        case T_CHAR:
        case T_CHEX: {
            std::uint32_t bits;
            if (!number(st.type, bits))
                return false;
            u8_store(f)[j] = static_cast<std::uint8_t>(bits);
            return true;
        }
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

    bool step(const column_step& st)
    {
        switch (st.kind) {
        case step_kind::one_u32:
            return number(st.type, ddf::u32_store(*st.field)[0]);
        case step_kind::one_u8: {
            std::uint32_t bits;
            if (!number(st.type, bits))
                return false;
            ddf::u8_store(*st.field)[0] = static_cast<std::uint8_t>(bits);
            return true;
        }
        case step_kind::one_text:
            return element(st, 0);
        default:
            return field(st);
        }
    }

    bool field(const column_step& st)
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

}  // namespace

row_plan::row_plan(ddf::run& r) : r_(r)
{
    const std::int32_t count = r.field_table.count;
    steps_.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        ddf::field_def& f = r.field_table.fields[i];
        step_kind kind = step_kind::by_rules;
        if (f.fixed_count == 1 && f.soft == 1 && f.enbby_count == 0) {
            if (ddf::is_32bit_type(f.type))
                kind = step_kind::one_u32;
            else if (ddf::is_8bit_type(f.type))
                kind = step_kind::one_u8;
            else if (f.type == ddf::T_UNICODE || f.type == ddf::T_ASCF)
                kind = step_kind::one_text;
        }
        steps_.push_back({&f, kind, f.type, f.soft, f.fixed_count, cells_of_column(f), f.enbby_count != 0});
    }
}

row_status row_plan::read(text_scanner& sc, std::int32_t& fail_field, back_substitutions& subst) const
{
    std::string_view rest = sc.block_rest();
    if (!rest.empty() && rest.front() != '\n' && rest.front() != '\r' && !steps_.empty()) {
        const row_counts before(subst);
        row_pass pass(r_, rest, subst);
        bool ok = pass.step(steps_.front());
        for (std::size_t i = 1; ok && i < steps_.size(); ++i)
            ok = pass.separator() && pass.step(steps_[i]);
        if (ok && pass.line_end()) {
            sc.skip_taken(pass.taken());
            // The byte there is a line end: the token is one.
            if (sc.next() == tok_line_end)
                return row_read;
            fail_field = static_cast<std::int32_t>(steps_.size());
            return row_failed;
        }
        before.restore(subst);
    }
    return read_row(r_, sc, fail_field, subst);
}

}  // namespace qxasm
