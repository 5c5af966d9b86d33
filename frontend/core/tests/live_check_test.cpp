// The live check against qxasm itself: for each row of one field, the cell
// the check refuses (and why) is the one qxasm stops at, and a row it lets
// pass qxasm converts. Every type, its edges and the conventions that stay
// accepted (-1 in a UINT cell, 200 in a CHAR cell, +5, a blank before).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cell_check.h"
#include "function_.h"
#include "paths.h"
#include "row_error.h"
#include "scratch_dir.h"
#include "table_cells.h"

namespace {

namespace fs = std::filesystem;

// One row of a table whose definition holds the given field lines. No case states a verdict: the
// test takes the live check's answer, runs qxasm on the same row and requires that the two agree
// on whether, where and, with one exception, why the row is refused. The cells must fill the
// columns the field takes up, empty ones included, or the test stops before either check.
struct LiveCase {
    const char* name;
    std::string field;  // the field's lines of the definition
    std::vector<std::string> cells;
};

// The same text goes to the file for qxasm and to ParseTableLayout, so both judge the row by one
// definition.
std::string Definition(const std::string& field)
{
    return "RECCNT = OFF;\nHEADER = NO;\n{\n" + field + "}\n";
}

// Binary mode keeps "\n" as it is on every platform. The stream is a temporary, closed at the end
// of the statement, so the text is written out before qxasm reads it.
void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class live_check : public ::testing::TestWithParam<LiveCase> {};

TEST_P(live_check, RefusesWhatQxasmRefuses)
{
    const LiveCase& c = GetParam();
    // A folder of this run's own: runs of other builds may check the same case.
    const test_support::scratch_dir scratch;
    const fs::path dir = scratch.path();
    std::string row;
    // An empty cell still gets its tab, so the cells after it keep their columns.
    for (std::size_t i = 0; i < c.cells.size(); ++i)
        row += (i ? "\t" : "") + c.cells[i];
    Write(dir / "f.ddf", Definition(c.field));
    Write(dir / "f.txt", row + "\n");

    const auto layout = quillory::ParseTableLayout(Definition(c.field));
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->cells, int(c.cells.size()));
    std::optional<std::string> live;
    int live_column = -1;
    // Stops at the leftmost refusal, the one place that is compared with qxasm's. The check gets
    // the whole row, because a slot can depend on a count in another cell: in
    // counted_value_beyond_count n is 1, so the 6 in column 2 is one value too many.
    for (int column = 0; column < layout->cells && !live; ++column)
        if ((live = quillory::CellRefusal(*layout, row, column)))
            live_column = column;

    quillory::ChangeDirectory(std::string(QUILLORY_STAGING_DIR) + "/" + std::string(quillory::kConverterDirName));
    quillory::LineList output, errors;
    quillory::RunCaptured({std::string(quillory::kAsmProgram), "-d", (dir / "f.ddf").string(), (dir / "f.txt").string(),
                           (dir / "f.dat").string()},
                          output, errors);
    // The verdict of qxasm is read from the lines it prints, not from an exit status.
    const auto error = quillory::FindRowError(output);
    std::string shown;
    for (const std::string& line : output)
        shown += line + "\n";
    if (!live) {
        EXPECT_FALSE(error) << shown;
        // Finding no error in the output is not enough, as a qxasm that did not start would print
        // none either. The .dat file shows that the row was converted.
        EXPECT_TRUE(fs::exists(dir / "f.dat")) << shown;
    } else {
        ASSERT_TRUE(error) << *live << "\n" << shown;
        // qxasm names no reason for a slot past its count: it meets a value where a separator belongs.
        if (live->rfind("Beyond the ", 0) != 0) {
            EXPECT_EQ(error->message, *live);
        }
        // The column is compared for every refused case, also where the message is not. Cases such
        // as uchar_300, with "0" before "300", put a good cell first, so that the column looked
        // for is not simply 0.
        EXPECT_EQ(quillory::ColumnOfRowError(&*layout, row, *error), live_column);
    }
}

// The last case below cuts this text at fixed places: the first 6 characters are "\tMTX f", and
// the part from 8 on starts after the first line end, so that "[n]" and a SOFT line fit between. A
// change to the first line moves both cuts.
const std::string kMtx = "\tMTX f;\n\t\tSOFTT = 1;\n\t\tSOFTM = 2;\n";   // count, 2 meshes, count, 1 texture
const std::string kMat = "\tMAT f;\n\t\tSOFTM = 2;\n";                   // count, 2 pairs of id and cnt
const std::string kCounted = "\tUINT n;\n\tINT f[n];\n\t\tSOFT = 3;\n";  // a counter and its 3 columns

// Several limits are tried from both sides: 4294967295 and 4294967296 for UINT, 2097151 and
// 2097152 for CNTR, 511 and 512 characters for UNICODE. In the unicode case the literal is split
// after \xe9, as the e that follows would be read as one more hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cells, live_check,
    ::testing::Values(
        LiveCase{"uint", "\tUINT f[8];\n", {"7", "-1", "4294967295", "+5", " 5", "", "-0", "0"}},
        LiveCase{"uint_too_big", "\tUINT f[2];\n", {"1", "4294967296"}},
        LiveCase{"uint_word", "\tUINT f[2];\n", {"1", "12x"}}, LiveCase{"uint_trailing_blank", "\tUINT f;\n", {"5 "}},
        LiveCase{"int", "\tINT f[3];\n", {"-2147483648", "2147483647", "-7"}},
        LiveCase{"int_too_big", "\tINT f;\n", {"2147483648"}},
        LiveCase{"uchar", "\tUCHAR f[4];\n", {"255", "-128", "200", "-1"}},
        LiveCase{"uchar_300", "\tUCHAR f[2];\n", {"0", "300"}}, LiveCase{"uchar_256", "\tUCHAR f;\n", {"256"}},
        LiveCase{"char", "\tCHAR f[3];\n", {"200", "-128", "-1"}}, LiveCase{"char_low", "\tCHAR f;\n", {"-129"}},
        LiveCase{"hex", "\tHEX f[3];\n", {"FFFFFFFF", "0x1f", "7E78"}},
        LiveCase{"hex_nine_digits", "\tHEX f;\n", {"100000000"}}, LiveCase{"hex_letter", "\tHEX f;\n", {"G"}},
        LiveCase{"chex", "\tCHEX f[2];\n", {"FF", "0x0a"}}, LiveCase{"chex_three_digits", "\tCHEX f;\n", {"100"}},
        LiveCase{"float", "\tFLOAT f[6];\n", {"1.500000", "-.5", "3.4e38", "inf", "-inf", "nan"}},
        LiveCase{"float_beyond", "\tFLOAT f;\n", {"1e39"}}, LiveCase{"float_two_points", "\tFLOAT f;\n", {"1.5.2"}},
        LiveCase{"cntr", "\tCNTR f[2];\n", {"2097151", "0"}}, LiveCase{"cntr_beyond", "\tCNTR f;\n", {"2097152"}},
        LiveCase{"unicode",
                 "\tUNICODE f[2];\n",
                 {std::string(511, 'a'), "\xc9p\xe9"
                                         "e"}},
        LiveCase{"unicode_long", "\tUNICODE f;\n", {std::string(512, 'a')}},
        LiveCase{"ascf", "\tASCF f[2];\n", {std::string(65535, 'a'), ""}},
        LiveCase{"ascf_long", "\tASCF f;\n", {std::string(65536, 'a')}},
        LiveCase{"mtx", kMtx, {"2", "a", "b", "1", "t"}}, LiveCase{"mtx_fewer_names", kMtx, {"1", "a", "", "0", ""}},
        LiveCase{"mtx_count_above_slots", kMtx, {"3", "a", "b", "0", ""}},
        LiveCase{"mtx_texture_count", kMtx, {"0", "", "", "2", "t"}},
        LiveCase{"mtx_name_beyond_count", kMtx, {"1", "a", "b", "0", ""}},
        LiveCase{"mtx_count_word", kMtx, {"x", "", "", "0", ""}},
        LiveCase{"mtx_negative_count", kMtx, {"-1", "", "", "0", ""}},
        LiveCase{"mtx_long_name", kMtx, {"1", std::string(512, 'n'), "", "0", ""}},
        LiveCase{"mat", kMat, {"2", "-5", "6", "7", "4294967295"}},
        LiveCase{"mat_count_above_slots", kMat, {"3", "1", "2", "3", "4"}},
        LiveCase{"mat_pair_beyond_count", kMat, {"1", "5", "6", "7", ""}},
        LiveCase{"mat_id_word", kMat, {"1", "x", "6", "", ""}},
        LiveCase{"mat_id_too_big", kMat, {"1", "2147483648", "1", "", ""}},
        LiveCase{"counted", kCounted, {"2", "5", "-6", ""}},
        LiveCase{"counted_value_beyond_count", kCounted, {"1", "5", "6", ""}},
        LiveCase{"counted_above_soft", kCounted, {"4", "1", "2", "3"}},
        LiveCase{"counted_above_store", kCounted, {"1025", "1", "2", "3"}},
        LiveCase{"counted_negative", kCounted, {"-1", "", "", ""}},
        LiveCase{"counted_by_uchar", "\tUCHAR n;\n\tASCF f[n];\n\t\tSOFT = 2;\n", {"-1", "a", ""}},
        LiveCase{"counted_mtx_beyond_count",
                 "\tUINT n;\n" + kMtx.substr(0, 6) + "[n];\n\t\tSOFT = 2;\n" + kMtx.substr(8),
                 {"1", "0", "", "", "0", "", "0", "", "", "0", "x"}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
