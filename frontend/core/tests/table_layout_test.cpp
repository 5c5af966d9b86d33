// The export's column layout and qxasm's row-error report, as the table
// editor reads them to find the cell of an error and a column's type.
#include <gtest/gtest.h>

#include "row_error.h"
#include "table_layout.h"

namespace {

// An export as qxdisasm writes it, with every kind of column width.
constexpr const char* kExport =
    "FS = \"\\t\";\nRECCNT = OFF;\nHEADER = YES;\nMTXCNT_OUT = YES;\nMATCNT_OUT = YES;\nORD_IGNORE = NO;\n\n{\n"
    "\tUINT id;\n\t\tORD = 0;\n\tASCF name;\n\tUCHAR flags[4];\n\tUINT set_count;\n\tUINT set_ids[set_count];\n"
    "\t\tSOFT = 3;\n\tUINT bonus;\n\t\tENBBY = [(grade, 2), (set_count, 0)];\n\tFLOAT weight;\n"
    "\t\tSKIPIF = [(0.000)];\n\tMTX model;\n\t\tSOFTT = 4;\n\t\tSOFTM = 2;\n\tMAT mats;\n\t\tSOFTM = 16;\n"
    "\tUNICODE desc;\n}\n";

// The first column of a field is the sum of the cells before it. An array takes its size, so flags
// covers cells 2 to 5. An array sized by another field takes its SOFT value, so set_ids covers 7
// to 9. ORD, ENBBY and SKIPIF add no cells.
TEST(table_layout, PlacesEveryFieldAtItsCells)
{
    const auto layout = quillory::ParseTableLayout(kExport);
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->header);
    struct Expected {
        const char* type;
        const char* name;
        int first;
        int cells;
    };
    // model has 8 cells, 4 from SOFTT and 2 from SOFTM, with two more beside them while MTXCNT_OUT
    // is YES. mats has 33, one count cell and 16 pairs (1 + 2 * 16). The last field starts at 53,
    // which makes 54 cells in the row.
    const Expected expected[] = {{"UINT", "id", 0, 1},        {"ASCF", "name", 1, 1},    {"UCHAR", "flags", 2, 4},
                                 {"UINT", "set_count", 6, 1}, {"UINT", "set_ids", 7, 3}, {"UINT", "bonus", 10, 1},
                                 {"FLOAT", "weight", 11, 1},  {"MTX", "model", 12, 8},   {"MAT", "mats", 20, 33},
                                 {"UNICODE", "desc", 53, 1}};
    // This has to stop the test on a mismatch, because the loop below indexes the parsed fields by
    // the expected count.
    ASSERT_EQ(layout->fields.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(layout->fields[i].type, expected[i].type) << i;
        EXPECT_EQ(layout->fields[i].name, expected[i].name) << i;
        EXPECT_EQ(layout->fields[i].first_column, expected[i].first) << i;
        EXPECT_EQ(layout->fields[i].cells, expected[i].cells) << i;
    }
    EXPECT_EQ(layout->cells, 54);
    // Cell 9 is the last of the three cells from 7, so the lookup must cover a field's whole span
    // and not just its first cell.
    EXPECT_EQ(layout->FieldAtCell(9)->name, "set_ids");
    // Cells count from 0, so 54 is one past the end and belongs to no field.
    EXPECT_EQ(layout->FieldAtCell(54), nullptr);
    EXPECT_EQ(layout->FieldNamed("mats")->first_column, 20);
}

struct ReadBackCase {
    // Also becomes the suffix of the generated test's name, so it must be unique and made of
    // letters, digits or underscores.
    const char* name;
    const char* settings;  // the lines before the fields
    const char* fields;    // the lines between the braces
    const char* refusal;   // nullptr: the table reads back
};

class read_back : public ::testing::TestWithParam<ReadBackCase> {};

// The refusal is a property of a layout that parsed. A definition whose table cannot go back still
// gives usable fields and columns.
TEST_P(read_back, SaysWhyATableCannotGoBack)
{
    const ReadBackCase& c = GetParam();
    // The braces are added here, so a case's fields must end in a line break for the closing brace
    // to stand on its own line.
    const auto layout = quillory::ParseTableLayout(std::string(c.settings) + "\n{\n" + c.fields + "}\n");
    ASSERT_TRUE(layout);
    // The null pointer is turned into an empty optional first, because a std::string must not be
    // built from null. No refusal is thus distinct from a refusal with empty text.
    EXPECT_EQ(layout->read_back_refusal, c.refusal ? std::optional<std::string>(c.refusal) : std::nullopt);
}

// These settings cause no refusal themselves, so a case built on them tests its fields alone.
// ORD_IGNORE = NO is needed for ORD to count.
constexpr const char* kSettings =
    "FS = \"\\t\";\nRECCNT = OFF;\nHEADER = YES;\nMTXCNT_OUT = YES;\nMATCNT_OUT = YES;\nORD_IGNORE = NO;\n";

// ORD refuses only when it changes the order: 1, 1, unset keeps it, while 2, 1 or unset, 1 puts b
// before a. In a two-part SKIPIF entry the second part is what must be 0: (0 .. 3, 0) passes and
// (5, 0 .. 10) does not. Every entry counts, so a harmless first one does not excuse a second.
INSTANTIATE_TEST_SUITE_P(
    Exports, read_back,
    ::testing::Values(
        ReadBackCase{"Plain", kSettings, "\tUINT a;\n\tINT b;\n\tMTX m;\n\t\tSOFTT = 1;\n\t\tSOFTM = 1;\n", nullptr},
        ReadBackCase{"OrdInDefinitionOrder", kSettings, "\tUINT a;\n\t\tORD = 1;\n\tINT b;\n\t\tORD = 1;\n\tASCF c;\n",
                     nullptr},
        ReadBackCase{"OrdMoves", kSettings, "\tUINT a;\n\t\tORD = 2;\n\tINT b;\n\t\tORD = 1;\n",
                     "Field 'b' is moved by ORD, so its table cannot be read back (set ORD_IGNORE = YES)."},
        ReadBackCase{"UnsetOrdBeforeASetOne", kSettings, "\tUINT a;\n\tINT b;\n\t\tORD = 1;\n",
                     "Field 'b' is moved by ORD, so its table cannot be read back (set ORD_IGNORE = YES)."},
        ReadBackCase{"OrdOff", kSettings, "\tUINT a;\n\tINT b;\n\t\tORD = OFF;\n",
                     "Field 'b' is hidden by ORD = OFF, so its table cannot be read back (set ORD_IGNORE = YES)."},
        ReadBackCase{"OrdIgnored", "FS = \"\\t\";\nHEADER = YES;\nORD_IGNORE = YES;\n",
                     "\tUINT a;\n\t\tORD = OFF;\n\tINT b;\n", nullptr},
        ReadBackCase{"SkipifZeros", kSettings,
                     "\tUINT a;\n\t\tSKIPIF = [(0)];\n\tINT b[2];\n\t\tSKIPIF = [(1, 0)];\n\tFLOAT f;\n"
                     "\t\tSKIPIF = [(0.000)];\n\tINT c[4];\n\t\tSKIPIF = [(0 .. 3, 0)];\n",
                     nullptr},
        ReadBackCase{"SkipifMinusOne", kSettings, "\tINT a;\n\t\tSKIPIF = [(-1)];\n",
                     "Field 'a' has a SKIPIF entry that hides values other than 0, so its table cannot be read back "
                     "(an empty cell reads as 0)."},
        ReadBackCase{"SkipifRangeInASecondEntry", kSettings, "\tINT s[8];\n\t\tSKIPIF = [(0 .. 3, 0),(5, 0 .. 10)];\n",
                     "Field 's' has a SKIPIF entry that hides values other than 0, so its table cannot be read back "
                     "(an empty cell reads as 0)."},
        ReadBackCase{"SkipifFloatRange", kSettings, "\tFLOAT f;\n\t\tSKIPIF = [(0.000),(1.500 .. 2.500)];\n",
                     "Field 'f' has a SKIPIF entry that hides values other than 0, so its table cannot be read back "
                     "(an empty cell reads as 0)."},
        ReadBackCase{"OtherSeparator", "FS = \";\";\nHEADER = YES;\n", "\tUINT a;\n",
                     "The definition separates cells with FS = \";\" instead of a tab, so its table cannot be read "
                     "back."},
        ReadBackCase{"NoMtxCounts", "FS = \"\\t\";\nMTXCNT_OUT = NO;\n",
                     "\tUINT a;\n\tMTX m;\n\t\tSOFTT = 1;\n\t\tSOFTM = 1;\n",
                     "Field 'm' has no count columns (MTXCNT_OUT = NO), so its table cannot be read back."}),
    [](const auto& param) { return std::string(param.param.name); });

// Only HEADER = NO switches the header off. Text without a braced block, a block that is never
// closed and a file that cannot be found each give an empty result instead of a partial layout.
TEST(table_layout, HeaderSwitchAndNonExports)
{
    EXPECT_FALSE(quillory::ParseTableLayout("HEADER = NO;\n{\n\tUINT id;\n}\n")->header);
    EXPECT_TRUE(quillory::ParseTableLayout("HEADER = OFF;\n{\n\tUINT id;\n}\n")->header);  // OFF is not NO
    EXPECT_FALSE(quillory::ParseTableLayout("[General]\nLeft=1\n"));
    EXPECT_FALSE(quillory::ParseTableLayout("HEADER = YES;\n{\n\tUINT id;\n"));  // cut short
    EXPECT_FALSE(quillory::ReadTableLayout("no/such/export.ddf"));
}

TEST(row_error, ReadsTheReportAndTheMessageBeforeIt)
{
    // The banner and the blank lines are there to be skipped: the report is found by its "Reading
    // row error:" line, wherever that stands in the output.
    const quillory::LineList output = {"",
                                       "Qx asm 0.98 by Norvik.",
                                       "",
                                       "Decimal conversion unsuccesful.",
                                       "Reading row error:",
                                       "  row: 2",
                                       "  field: 3 / 12 (name: set_count)",
                                       "",
                                       ""};
    const auto error = quillory::FindRowError(output);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->row, 2);
    EXPECT_EQ(error->field, 3);
    // The report's "3 / 12" gives the field and the highest field index, both counted from 0, so
    // there are 12 + 1 = 13 fields.
    EXPECT_EQ(error->field_count, 13);
    EXPECT_EQ(error->name, "set_count");
    EXPECT_EQ(error->message, "Decimal conversion unsuccesful.");

    // A row too long names no field.
    const auto past = quillory::FindRowError({"Reading row error:", "  row: 0", "  field: 13 / 12 (name: )"});
    ASSERT_TRUE(past);
    // With indexes 0 to 12 valid, 13 is one past the last field. It is kept as reported and not
    // clamped, so code that uses it as an index must check it against the count first.
    EXPECT_EQ(past->field, 13);
    EXPECT_EQ(past->name, "");
    // No line stands before the report here, so the message is empty and the report is still
    // accepted.
    EXPECT_EQ(past->message, "");

    EXPECT_FALSE(quillory::FindRowError({"", "Qx asm 0.98 by Norvik.", "", "Tabs back subst. :  0"}));
    // A row that is not a number makes the whole report unusable, even though its field line is
    // well formed.
    EXPECT_FALSE(quillory::FindRowError({"Reading row error:", "  row: x", "  field: 1 / 2 (name: a)"}));
}

struct CellCase {
    const char* type;
    // These are views, so the text behind them must outlive the test run. Literals do, and so does
    // the long text, which is a constant at namespace scope.
    std::vector<std::string_view> cells;
    const char* message;
    // The index of the expected cell, from 0. The single field starts the row, so the cell's index
    // is also its column in the table.
    int failing;
};

class failing_cell : public ::testing::TestWithParam<CellCase> {};

// A row of one field holding the case's cells; its row error at that field.
TEST_P(failing_cell, PointsAtTheCellThatCannotBeRead)
{
    const CellCase& c = GetParam();
    quillory::TableLayout layout;
    const int cells = int(c.cells.size());
    // A MAT is one count cell followed by pairs, so three cells give (3 - 1) / 2 = 1 pair. For the
    // other types each cell is a value of its own.
    const bool list = std::string_view(c.type) == "MAT";
    quillory::TableField field;
    field.type = c.type;
    field.name = "f";
    field.cells = cells;
    field.soft_m = list ? (cells - 1) / 2 : 0;
    field.values = list ? 1 : cells;
    layout.fields = {field};
    layout.cells = cells;
    std::string row;
    // A tab goes between cells only, so an empty cell keeps its place: "-2", "" and " 3" become
    // "-2\t\t 3", and the cells after them keep their index.
    for (std::size_t i = 0; i < c.cells.size(); ++i)
        row += (i ? "\t" : "") + std::string(c.cells[i]);
    // The error says row 0, field 0 of 1. It names only the field, so the cell has to be worked
    // out from the row's text, the field's type and the message.
    EXPECT_EQ(quillory::ColumnOfRowError(&layout, row, {0, 0, 1, "f", c.message}), c.failing);
}

// The length is chosen to tell two types apart: 512 characters are too many for a UNICODE cell,
// which is then pointed at, but not for an ASCF cell, where the answer falls back to the field's
// first cell.
const std::string kLongText(512, 'x');

// The first failing cell wins, so "abc" at 4 is given and not "x" after it. Empty cells and
// leading blanks pass for INT, while a trailing blank fails for UINT. For FLOAT, "1e39" and "2D3"
// pass although the first exceeds a float's range, and "1.5.2" fails.
INSTANTIATE_TEST_SUITE_P(
    Cells, failing_cell,
    ::testing::Values(CellCase{"INT", {"1", "-2", "", " 3", "abc", "x"}, "Decimal conversion unsuccesful.", 4},
                      CellCase{"UINT", {"1", "2 "}, "Decimal conversion unsuccesful.", 1},   // a trailing space
                      CellCase{"UCHAR", {"+7", " "}, "Decimal conversion unsuccesful.", 1},  // blanks alone
                      CellCase{"HEX", {"7E78", "0x1f", "-FF", "7.00E+78"}, "Decimal conversion unsuccesful.", 3},
                      CellCase{"CHEX", {"g"}, "Decimal conversion unsuccesful.", 0},
                      CellCase{
                          "FLOAT", {"1.500000", "-.5", "1e39", "2D3", "1.5.2"}, "Decimal conversion unsuccesful.", 4},
                      CellCase{"FLOAT", {"1e", "x"}, "Decimal conversion unsuccesful.", 0},  // "1e" fails itself
                      // Beyond 32 bits a UINT cell is no number to qxasm: that cell is given.
                      CellCase{"UINT", {"1", "4294967296"}, "Decimal conversion unsuccesful.", 1},
                      // A reason that no cell shows gives the field's first cell.
                      CellCase{"UINT", {"1", "2"}, "Counting field 'n' referenced by 'f' is inappropriate (2000).", 0},
                      CellCase{"UNICODE", {"a", kLongText}, "String's size too big.", 1},
                      CellCase{"ASCF", {"a", kLongText}, "String's size too big.", 0},
                      CellCase{"MAT", {"1", "x", "5"}, "Decimal conversion unsuccesful.", 1},
                      CellCase{"UCHAR", {"7", "300"}, "Value 300 does not fit UCHAR (-128 to 255).", 1}));

}  // namespace
