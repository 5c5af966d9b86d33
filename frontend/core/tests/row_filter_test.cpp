// The filter bar's text: which rows of a small item table each filter shows,
// and the message for each filter that cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "row_filter.h"

namespace {

using quillory::CellKind;

const std::vector<std::string> kColumns = {"id", "name", "code", "weight", "grade"};
const std::vector<CellKind> kKinds = {CellKind::Decimal, CellKind::Text, CellKind::Hex, CellKind::Float,
                                      CellKind::Decimal};
const std::vector<std::string> kRows = {
    "1000\tIron Sword\tFF\t2.500000\t1", "1050\tiron shield\t1A\t5.000000\t3", "1099\tK\xe4se; Wheel\t100\t0.250000\t2",
    "1100\tBow\t\t1.000000\t",           "2000\tSWORDFISH\t7\t-1.000000\t12",
};

struct FilterCase {
    const char* text;
    std::string shown;  // the ids of the rows shown, one letter a-e per row
};

class row_filter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(row_filter, ShowsTheRowsThatPassEveryCondition)
{
    const auto parsed = quillory::ParseRowFilter(GetParam().text, kColumns, kKinds);
    ASSERT_TRUE(std::holds_alternative<quillory::RowFilter>(parsed)) << std::get<std::string>(parsed);
    std::string shown;
    for (std::size_t row = 0; row < kRows.size(); ++row)
        if (std::get<quillory::RowFilter>(parsed).Passes(kRows[row]))
            shown += char('a' + row);
    EXPECT_EQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, row_filter,
                         ::testing::Values(
                             // Contains, in any cell or in one column, with Latin-1's case fold.
                             FilterCase{"sword", "ae"}, FilterCase{"name ~ IRON", "ab"},
                             FilterCase{"name ~ \xc4SE", "c"}, FilterCase{"\"se; w\"", "c"}, FilterCase{"", "abcde"},
                             FilterCase{"  ;  ", "abcde"},
                             // A contains in a column finds nothing that lies across two cells.
                             FilterCase{"name ~ sword\tff", ""}, FilterCase{"sword\tff", ""},
                             // Equals: numbers as numbers, texts whole and without regard to case.
                             FilterCase{"grade = 3", "b"}, FilterCase{"grade == 03", "b"},
                             FilterCase{"name = bow", "d"}, FilterCase{"name = bo", ""}, FilterCase{"code = ff", "a"},
                             FilterCase{"code = 0x1a", "b"}, FilterCase{"grade != 1", "bcde"},
                             // Comparisons: an empty number cell is no number and fails them.
                             FilterCase{"grade > 2", "be"}, FilterCase{"grade >= 2", "bce"},
                             FilterCase{"grade < 2", "a"}, FilterCase{"grade <= 2", "ac"},
                             FilterCase{"code > F", "abc"}, FilterCase{"weight < 1", "ce"}, FilterCase{"name < c", "d"},
                             // Ranges, both ends included.
                             FilterCase{"id 1000..1099", "abc"}, FilterCase{"ID 1050 .. 1100", "bcd"},
                             FilterCase{"name a..j", "abd"}, FilterCase{"#1 2000..2000", "e"},
                             // Every condition must hold.
                             FilterCase{"sword; grade > 5", "e"}, FilterCase{"id 1000..1099; iron", "ab"}));

struct RefusedCase {
    const char* text;
    const char* message;
};

class row_filter_refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(row_filter_refused, SaysWhatIsWrong)
{
    const auto parsed = quillory::ParseRowFilter(GetParam().text, kColumns, kKinds);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    EXPECT_EQ(std::get<std::string>(parsed), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, row_filter_refused,
    ::testing::Values(RefusedCase{"grad > 2", "No column 'grad'."}, RefusedCase{"#9 = 1", "No column '#9'."},
                      RefusedCase{"> 2", "A column name is missing before '>'."},
                      RefusedCase{"grade > two", "'two' is not a number for grade."},
                      RefusedCase{"code = XYZ", "'XYZ' is not a number for code."},
                      RefusedCase{"id 10..", "The range '10..' needs both ends, as in 1000..1099."},
                      RefusedCase{"id 1099..1000",
                                  "The range '1099..1000' holds nothing: its low end is above its high end."},
                      RefusedCase{"iron; weight >= x", "'x' is not a number for weight."}));

}  // namespace
