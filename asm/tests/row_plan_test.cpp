// The reading plan on what the one-pass reader hands back to read_row: rows
// that cross the scanner's block, and refused rows, whose restored bytes must
// be counted once, not once per reader.
#include <string>

#include "dat_output.h"
#include "record_writer.h"
#include "row_decoder.h"
#include "row_plan.h"
#include "table_fixture.h"
#include "text_scanner.h"

namespace {

using namespace qxasm_test;
using namespace ddf;

class row_plan_test : public table_fixture {
protected:
    qxasm::text_scanner sc;
    qxasm::back_substitutions subst;
    std::int32_t fail = -99;
};

TEST_F(row_plan_test, rows_across_the_block_boundary_read_whole)
{
    setup({{T_UINT, "n"}, {T_ASCF, "t"}, {T_MTX, "m", 1, -1, 1, 1, 1}});
    // Rows of different lengths, so that the boundary falls inside cells,
    // on tabs and on line ends in turn; each text holds one restored tab.
    std::string table;
    std::vector<std::string> texts;
    for (int row = 0; table.size() < qxasm::scan_block_size + 4096; ++row) {
        std::string t = "x" + std::string(static_cast<std::size_t>(row % 23), 'a') + "\xBB";
        texts.push_back(t);
        table += std::to_string(row) + "\t" + t + "\t1\tmesh" + std::to_string(row % 7) + "\t0\t\n";
    }
    sc.open_text(table, false);
    const qxasm::row_plan plan(r);
    // Small records in a file's buffer: the pass writes each one itself.
    ASSERT_LE(plan.record_bound(), qxasm::out_buffer_size / 2);
    std::size_t row = 0;
    for (;; ++row) {
        subst.row = static_cast<std::int32_t>(row);
        std::string written;
        qxasm::dat_output out;
        out.open_memory(&written);
        qxasm::row_status st = plan.read(sc, out, fail, subst);
        ASSERT_EQ(out.commit(), 0);
        if (st == qxasm::row_end_of_table)
            break;
        ASSERT_EQ(st, qxasm::row_read) << "row " << row << ": " << messages.out;
        // The record as write_record writes it from the stores.
        std::string record;
        qxasm::dat_output from_stores;
        from_stores.open_memory(&record);
        qxasm::write_record(r, from_stores);
        ASSERT_EQ(from_stores.commit(), 0);
        ASSERT_EQ(written, record) << "row " << row;
        ASSERT_EQ(u32_store(field(0))[0], row);
        std::string want = texts[row];
        want.back() = '\t';
        ASSERT_EQ(std::string(string_store(field(1))[0].text), want) << "row " << row;
        ASSERT_EQ(std::string(mtx_store(field(2))[0].mesh[0].text), "mesh" + std::to_string(row % 7));
    }
    EXPECT_EQ(row, texts.size());
    EXPECT_EQ(subst.tabs, static_cast<std::int32_t>(texts.size()));
    EXPECT_EQ(messages.out, "");
}

struct refused_case {
    const char* what;
    std::string input;
    int fail_field;
    const char* message;
};

TEST_F(row_plan_test, refused_rows_count_their_bytes_once)
{
    setup({{T_ASCF, "a"}, {T_UNICODE, "w"}, {T_UINT, "n"}});
    const refused_case cases[] = {
        {"a bad number after the texts", "t\xBB\xAB\t\"q\x80\"\"\"\tz\n", 2, "Decimal conversion unsuccesful.\n"},
        {"a NUL in the second text", std::string("t\xBB\t\xAC") + '\0' + "\t1\n", 1, "Text cell holds a NUL byte.\n"},
        {"a cell too many", "t\xBB\tq\x85\t1\t2\n", 3, ""},
    };
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counts read_row gives on its own are the ones to match.
        qxasm::back_substitutions alone;
        sc.open_text(c.input, false);
        messages.out.clear();
        std::int32_t alone_fail = -99;
        ASSERT_EQ(qxasm::read_row(r, sc, alone_fail, alone), qxasm::row_failed);
        const std::string alone_message = messages.out;

        subst = {};
        sc.open_text(c.input, false);
        messages.out.clear();
        const qxasm::row_plan plan(r);
        std::string written;
        qxasm::dat_output out;
        out.open_memory(&written);
        ASSERT_EQ(plan.read(sc, out, fail, subst), qxasm::row_failed);
        ASSERT_EQ(out.commit(), 0);
        EXPECT_EQ(written, "") << "a refused row writes nothing";
        EXPECT_EQ(fail, c.fail_field);
        EXPECT_EQ(alone_fail, c.fail_field);
        EXPECT_EQ(messages.out, c.message);
        EXPECT_EQ(alone_message, c.message);
        EXPECT_EQ(subst.tabs, alone.tabs);
        EXPECT_EQ(subst.crs, alone.crs);
        EXPECT_EQ(subst.nls, alone.nls);
        EXPECT_EQ(subst.findings.c1_bytes, alone.findings.c1_bytes);
        EXPECT_EQ(subst.findings.quoted_cells, alone.findings.quoted_cells);
    }
}

}  // namespace
