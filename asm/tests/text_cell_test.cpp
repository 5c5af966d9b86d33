// Text cells taken in the pass that finds their end, against the cell cut at
// its end and stored by store_text_cell: the same cells taken, the same text,
// the same restored bytes and findings, over random texts around the block
// and limit lengths.
#include <random>
#include <string>

#include "row_decoder.h"
#include "table_fixture.h"
#include "text_scanner.h"

namespace {

using namespace qxasm_test;
using namespace ddf;

class text_cell_test : public table_fixture {};

struct taken {
    bool ok = false;
    std::size_t len = 0;
    std::string text;
    qxasm::back_substitutions subst;
};

void expect_same(const taken& got, const taken& want, const std::string& what)
{
    ASSERT_EQ(got.ok, want.ok) << what;
    if (!want.ok)
        return;  // the row is read again from its start: nothing else counts
    EXPECT_EQ(got.len, want.len) << what;
    EXPECT_EQ(got.text, want.text) << what;
    EXPECT_EQ(got.subst.tabs, want.subst.tabs) << what;
    EXPECT_EQ(got.subst.crs, want.subst.crs) << what;
    EXPECT_EQ(got.subst.nls, want.subst.nls) << what;
    const qxasm::text_findings& g = got.subst.findings;
    const qxasm::text_findings& w = want.subst.findings;
    EXPECT_EQ(g.all_utf8, w.all_utf8) << what;
    EXPECT_EQ(g.first_multibyte.row, w.first_multibyte.row) << what;
    EXPECT_EQ(g.multibyte_text, w.multibyte_text) << what;
    EXPECT_EQ(g.c1_bytes, w.c1_bytes) << what;
    EXPECT_EQ(g.quoted_cells, w.quoted_cells) << what;
}

TEST_F(text_cell_test, one_pass_matches_cut_then_store)
{
    setup({{T_UNICODE, "w"}, {T_ASCF, "a"}});
    // Bytes that need a look: the cell ends, NUL, the three restored bytes,
    // C1 bytes, a UTF-8 pair, a quote; and plain letters.
    const std::string alphabet = std::string("\t\n\r") + '\0' + "\xAB\xAC\xBB\x85\x9F\xC3\xA9\"\"abcdefghijklmnop";
    std::mt19937 rng(25);
    for (int k = 0; k < 6000; ++k) {
        const bool wide = k % 2 == 0;
        const std::size_t limit = wide ? max_unicode_text : max_ascf_text;
        string_element& a = string_store(field(wide ? 0 : 1))[0];
        // Lengths around the blocks of sixteen, and now and then around the
        // limit (seldom for ASCF's long one).
        const bool near_limit = rng() % (wide ? 4 : 100) == 0;
        std::size_t n = near_limit ? limit - 40 + rng() % 80 : rng() % 70;
        std::string bytes;
        const int rare = 1 + static_cast<int>(rng() % 60);  // one byte in `rare` is no plain letter
        for (std::size_t j = 0; j < n; ++j)
            bytes += static_cast<int>(rng() % static_cast<unsigned>(rare)) == 0 ? alphabet[rng() % alphabet.size()]
                                                                                : static_cast<char>('a' + rng() % 26);
        const std::string what = "case " + std::to_string(k);

        taken want;
        std::size_t end = qxasm::value_run_end(bytes.data(), 0, bytes.size());
        if (end < bytes.size()) {
            want.ok = qxasm::store_text_cell(std::string_view(bytes).substr(0, end), limit, wide, 1, a, want.subst) ==
                      cell_fault::none;
            want.len = end;
            if (want.ok)
                want.text.assign(a.text, static_cast<std::size_t>(a.count));
        }
        taken got;
        got.ok = qxasm::take_text_cell(bytes, limit, wide, 1, a, got.subst, got.len);
        if (got.ok) {
            got.text.assign(a.text, static_cast<std::size_t>(a.count));
            EXPECT_EQ(a.text[a.count], '\0') << what;
        }
        expect_same(got, want, what);
    }
}

TEST_F(text_cell_test, limits_and_ends)
{
    setup({{T_UNICODE, "w"}});
    string_element& s = string_store(field(0))[0];
    struct limit_case {
        const char* what;
        std::string bytes;
        bool ok;
        std::size_t len;
    };
    const std::string longest(max_unicode_text, 'x');
    const limit_case cases[] = {
        {"the longest text", longest + "\t", true, max_unicode_text},
        {"one byte too long", longest + "x\t", false, 0},
        {"one byte too long, at a line end", longest + "x\n", false, 0},
        {"no end within the bytes", longest, false, 0},
        {"an empty cell", "\t", true, 0},
        {"a NUL in a block of sixteen", std::string("abcdefgh") + '\0' + "ijklmnopqrstuvwxyz\t", false, 0},
        {"a NUL after the end is not the cell's", std::string("abc\tdefgh") + '\0' + "ijklmnopqrstuvwxyz", true, 3},
        {"restored bytes in a block",
         "abc\xBB"
         "defghijklmnopqrstuvwxyz\r",
         true, 27},
    };
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.what);
        qxasm::back_substitutions subst;
        std::size_t len = 99;
        ASSERT_EQ(qxasm::take_text_cell(c.bytes, max_unicode_text, true, 0, s, subst, len), c.ok);
        if (c.ok) {
            EXPECT_EQ(len, c.len);
            EXPECT_EQ(static_cast<std::size_t>(s.count), c.len);
        }
    }
}

}  // namespace
