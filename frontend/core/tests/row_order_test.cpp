// The Table view's sort: each case sorts a small table by its keys and
// compares the first cells of the rows in view order; and the order that
// follows its rows while the document is edited underneath it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "row_filter.h"
#include "row_order.h"
#include "table_cells.h"

namespace {

using quillory::CellKind;
using quillory::RowOrder;
using quillory::SortKey;
using quillory::TableDocument;

// The first cell of each block, in the order given.
std::vector<std::string> FirstCells(const TableDocument& document, const std::vector<int>& blocks)
{
    std::vector<std::string> cells;
    for (int block : blocks)
        cells.emplace_back(quillory::CellOf(document.Block(block), 0).value_or("<none>"));
    return cells;
}

struct SortCase {
    const char* name;
    quillory::LineList lines;  // the header line first
    std::vector<SortKey> keys;
    std::vector<std::string> expected;  // first cells, view order
};

class order_rows : public ::testing::TestWithParam<SortCase> {};

TEST_P(order_rows, SortsByTheColumnsKind)
{
    const SortCase& c = GetParam();
    TableDocument document;
    document.SetLines(c.lines);
    const std::string before = document.Bytes();
    EXPECT_EQ(FirstCells(document, quillory::OrderRows(document, 1, c.keys, nullptr)), c.expected);
    EXPECT_EQ(document.Bytes(), before);  // the view's order never reaches the text
}

const quillory::LineList kTable = {
    "id\tname\tcode\tweight", "a\t10\tFF\t0.500000", "b\t9\t1A\t-2.000000",
    "c\t-3\t100\t10.000000",  "d\t9\tb\t0.250000",
};

INSTANTIATE_TEST_SUITE_P(Cases, order_rows,
                         ::testing::Values(
                             // As numbers, 9 < 10; as text "10" < "9".
                             SortCase{"decimal", kTable, {{1, false, CellKind::Decimal}}, {"c", "b", "d", "a"}},
                             SortCase{"decimal descending keeps ties in saved order",
                                      kTable,
                                      {{1, true, CellKind::Decimal}},
                                      {"a", "b", "d", "c"}},
                             SortCase{"decimal as text", kTable, {{1, false, CellKind::Text}}, {"c", "a", "b", "d"}},
                             // HEX cells are hexadecimal numbers: B < 1A < FF < 100.
                             SortCase{"hex", kTable, {{2, false, CellKind::Hex}}, {"d", "b", "a", "c"}},
                             SortCase{"float", kTable, {{3, false, CellKind::Float}}, {"b", "d", "a", "c"}},
                             SortCase{"second key breaks ties",
                                      kTable,
                                      {{1, false, CellKind::Decimal}, {3, true, CellKind::Float}},
                                      {"c", "d", "b", "a"}},
                             SortCase{"second key descending",
                                      kTable,
                                      {{1, false, CellKind::Decimal}, {0, true, CellKind::Text}},
                                      {"c", "d", "b", "a"}},
                             // Latin-1 text: letters of either case together, bytes above 127 by their code.
                             SortCase{"latin-1 text",
                                      {"name", "b", "\xc4pfel", "A", "a", "B", "\xe4"},
                                      {{0, false, CellKind::Text}},
                                      {"A", "a", "B", "b", "\xe4", "\xc4pfel"}},
                             // Numbers first, then texts that are no number, empty cells last, in both directions.
                             SortCase{"no numbers and empty cells",
                                      {"n", "x\t", "5", "", "\t", "-1", "abc"},
                                      {{0, false, CellKind::Decimal}},
                                      {"-1", "5", "abc", "x", "", ""}},
                             SortCase{"no numbers and empty cells descending",
                                      {"n", "x\t", "5", "", "\t", "-1", "abc"},
                                      {{0, true, CellKind::Decimal}},
                                      {"5", "-1", "x", "abc", "", ""}},
                             SortCase{"no keys keeps the saved order", kTable, {}, {"a", "b", "c", "d"}}),
                         [](const auto& param_info) {
                             std::string name = param_info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(kind_of_column, FollowsTheFieldOfTheColumn)
{
    const auto layout = quillory::ParseTableLayout(
        "FS = \"\\t\";\nHEADER = YES;\n{\n\tUINT id;\n\tASCF name;\n\tHEX code;\n\tCHEX tag;\n\tFLOAT weight;\n"
        "\tMTX model;\n\t\tSOFTT = 1;\n\t\tSOFTM = 2;\n\tMAT mats;\n\t\tSOFTM = 1;\n}\n");
    ASSERT_TRUE(layout);
    // id name code tag weight | cntm m0 m1 cntt t0 | cnt id cnt | beyond
    const std::vector<CellKind> expected = {CellKind::Decimal, CellKind::Text,    CellKind::Hex,     CellKind::Hex,
                                            CellKind::Float,   CellKind::Decimal, CellKind::Text,    CellKind::Text,
                                            CellKind::Decimal, CellKind::Text,    CellKind::Decimal, CellKind::Decimal,
                                            CellKind::Decimal, CellKind::Text};
    for (std::size_t column = 0; column < expected.size(); ++column)
        EXPECT_EQ(quillory::KindOfColumn(&*layout, int(column)), expected[column]) << "column " << column;
    EXPECT_EQ(quillory::KindOfColumn(nullptr, 0), CellKind::Text);
}

TEST(row_order, FollowsItsRowsThroughEdits)
{
    TableDocument document;
    document.SetLines({"n", "3", "1", "2"});
    RowOrder order(quillory::OrderRows(document, 1, {{0, false, CellKind::Decimal}}, nullptr), document, 1);
    ASSERT_EQ(FirstCells(document, order.Blocks()), (std::vector<std::string>{"1", "2", "3"}));

    // An edit that makes a row sort elsewhere leaves it where it is.
    document.ReplaceBlock(2, "9", TableDocument::Origin::Table);
    order.BlocksReplaced(document, 2, 1, 1);
    EXPECT_EQ(FirstCells(document, order.Blocks()), (std::vector<std::string>{"9", "2", "3"}));
    EXPECT_EQ(order.RowOf(2), 0);

    // Rows added below the last line come at the bottom; undone, they go.
    ASSERT_TRUE(document.Edit({{3, {"2"}, {"2", "7", "8"}}}, TableDocument::Origin::Table));
    order.BlocksReplaced(document, 3, 1, 3);
    EXPECT_EQ(FirstCells(document, order.Blocks()), (std::vector<std::string>{"9", "2", "3", "7", "8"}));
    document.Undo();
    order.BlocksReplaced(document, 3, 3, 1);
    EXPECT_EQ(FirstCells(document, order.Blocks()), (std::vector<std::string>{"9", "2", "3"}));

    // A line removed from the middle (an edit in the Text view) leaves the others where they are.
    ASSERT_TRUE(document.Edit({{1, {"3", "9"}, {"3"}}}, TableDocument::Origin::Text));
    order.BlocksReplaced(document, 1, 2, 1);
    EXPECT_EQ(FirstCells(document, order.Blocks()), (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(order.RowOf(2), 0);
    EXPECT_EQ(order.RowOf(1), 1);
    EXPECT_EQ(order.RowOf(3), -1);
}

TEST(row_order, KeepsHiddenRowsHiddenThroughCellEdits)
{
    TableDocument document;
    document.SetLines({"n", "a", "b", "a2"});
    const auto parsed = quillory::ParseRowFilter("a", {"n"}, {CellKind::Text});
    const auto& filter = std::get<quillory::RowFilter>(parsed);
    RowOrder order(quillory::OrderRows(document, 1, {}, &filter), document, 1);
    ASSERT_EQ(FirstCells(document, order.Blocks()), (std::vector<std::string>{"a", "a2"}));
    document.ReplaceBlock(2, "ab", TableDocument::Origin::Table);
    order.BlocksReplaced(document, 2, 1, 1);
    EXPECT_EQ(order.Rows(), 2);
    EXPECT_EQ(order.RowOf(2), -1);
}

}  // namespace
