// One cell's rules by type: what is stored, what is refused and the exact
// message, including the long-standing conventions that must keep working.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "cell_rules.h"

namespace {

using namespace ddf;

// Cell texts are checked against the rules of their field type through two functions: number_cell,
// which turns a numeric cell into 32 stored bits, and cell_refusal, which returns the message for
// a bad cell or nullopt for a good one. Accepted numbers go through both, so the two have to
// agree. Refused cells are compared with the whole message, and a cell_part selects which rule
// applies for types whose cells have several parts. The last test covers length limits, NUL bytes
// and the shortening of long quoted values.
struct stored_case {
    field_type type;
    const char* text;
    std::uint32_t bits;
};

// One-byte types keep only the low byte, with the upper 24 bits clear: "-128" as T_CHAR gives
// 0x80, not 0xFFFFFF80. Signed and unsigned spellings can therefore share a result, as "-1" and
// "255" do for T_UCHAR. T_INT keeps all 32 bits.
TEST(cell_rules, accepted_cells_store_their_bits)
{
    const stored_case cases[] = {
        {T_UINT, "-1", 4294967295u},  // the two's complement convention
        {T_UINT, "4294967295", 4294967295u},
        {T_UINT, "+5", 5},
        {T_UINT, " 5", 5},
        {T_UINT, "-0", 0},
        {T_UINT, "", 0},
        {T_INT, "-2147483648", 0x80000000u},
        {T_HEX, "0xFFFFFFFF", 0xFFFFFFFFu},
        {T_HEX, "00000000ff", 0xFF},  // leading zeros are not significant
        {T_UCHAR, "255", 255},
        {T_UCHAR, "-1", 255},
        {T_UCHAR, "-128", 0x80},
        {T_UCHAR, "+5", 5},
        {T_CHAR, "200", 200},  // reads back as -56
        {T_CHAR, "-128", 0x80},
        {T_CHAR, " -0", 0},
        {T_CHEX, "ff", 0xFF},
        {T_CHEX, "0x0a", 0x0A},
        {T_CHEX, "-1", 0xFF},
        {T_CHEX, "000FF", 0xFF},
        {T_CNTR, "2097151", 2097151},
        {T_CNTR, "-0", 0},
        {T_FLOAT, "1.5", 0x3FC00000u},
        {T_FLOAT, "3.4028235e38", 0x7F7FFFFFu},  // rounds to the largest float
        {T_FLOAT, "-inf", 0xFF800000u},
        {T_FLOAT, "INF", 0x7F800000u},
        {T_FLOAT, "1e-50", 0},  // underflow to zero is no refusal
    };
    for (const stored_case& c : cases) {
        SCOPED_TRACE(std::string(type_names[c.type]) + " '" + c.text + "'");
        std::uint32_t bits = 12345;
        // An ASSERT, since bits is worth comparing only if the cell was accepted.
        ASSERT_EQ(number_cell(c.type, c.text, bits), cell_fault::none);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(cell_refusal(c.type, c.text), std::nullopt);
    }
    // NaN is tested apart from the table because only its being a NaN is required here, not one
    // particular bit pattern.
    std::uint32_t bits;
    ASSERT_EQ(number_cell(T_FLOAT, "nan", bits), cell_fault::none);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    EXPECT_TRUE(std::isnan(f));
}

// The text is a std::string so that each row owns its copy. Some rows pass c_str() of a temporary
// string, and a plain pointer member would dangle once the table is built.
struct refused_case {
    field_type type;
    std::string text;
    cell_part part;
    const char* message;
};

// For the narrow types and T_FLOAT, a readable number out of range gets the "does not fit"
// message, quoting the text as typed, sign included. That holds even past 32 bits, as for
// 99999999999 in T_UCHAR. T_UINT, T_INT and T_HEX report the same overflow as a failed conversion,
// as does text that is no number.
TEST(cell_rules, refused_cells_say_why)
{
    // Messages are compared whole, so this spelling has to match the one cell_refusal returns,
    // letter for letter.
    const char* bad = "Decimal conversion unsuccesful.";
    const refused_case cases[] = {
        {T_UCHAR, "300", cell_part::value, "Value 300 does not fit UCHAR (-128 to 255)."},
        {T_UCHAR, "256", cell_part::value, "Value 256 does not fit UCHAR (-128 to 255)."},
        {T_UCHAR, "4294967295", cell_part::value, "Value 4294967295 does not fit UCHAR (-128 to 255)."},
        {T_UCHAR, "99999999999", cell_part::value, "Value 99999999999 does not fit UCHAR (-128 to 255)."},
        {T_CHAR, "-129", cell_part::value, "Value -129 does not fit CHAR (-128 to 255)."},
        {T_CHAR, "+256", cell_part::value, "Value +256 does not fit CHAR (-128 to 255)."},
        {T_CHEX, "1FF", cell_part::value, "Value 1FF does not fit CHEX (00 to FF)."},
        {T_CHEX, "-100", cell_part::value, "Value -100 does not fit CHEX (00 to FF)."},
        {T_CNTR, "2097152", cell_part::value, "Value 2097152 does not fit CNTR (0 to 2097151)."},
        {T_CNTR, "-1", cell_part::value, "Value -1 does not fit CNTR (0 to 2097151)."},
        {T_FLOAT, "1e39", cell_part::value, "Value 1e39 does not fit FLOAT (-3.4028235e38 to 3.4028235e38)."},
        {T_FLOAT, "-3.5e38", cell_part::value, "Value -3.5e38 does not fit FLOAT (-3.4028235e38 to 3.4028235e38)."},
        {T_FLOAT, "1e400", cell_part::value, "Value 1e400 does not fit FLOAT (-3.4028235e38 to 3.4028235e38)."},
        {T_UINT, "4294967296", cell_part::value, bad},
        {T_INT, "2147483648", cell_part::value, bad},
        {T_HEX, "100000000", cell_part::value, bad},
        {T_UINT, "5 ", cell_part::value, bad},
        {T_FLOAT, "1,5", cell_part::value, bad},
        {T_UCHAR, "x", cell_part::value, bad},
        {T_ASCF, std::string(65536, 'a').c_str(), cell_part::value, "String's size too big."},
        {T_UNICODE, std::string(512, 'a').c_str(), cell_part::value, "String's size too big."},
        {T_MTX, std::string(512, 'a').c_str(), cell_part::name, "String's size too big."},
        {T_ASCF, "a\tb", cell_part::value, "A cell cannot hold a tab or a line break."},
        {T_UNICODE, "a\nb", cell_part::value, "A cell cannot hold a tab or a line break."},
        {T_MTX, "-x", cell_part::count, bad},
        {T_MAT, "2147483648", cell_part::pair_id, bad},
        {T_MAT, "4294967296", cell_part::pair_cnt, bad},
    };
    for (const refused_case& c : cases) {
        // The trace shows at most 20 characters, as one of the texts is 65536 long.
        SCOPED_TRACE(std::string(type_names[c.type]) + " '" + c.text.substr(0, 20) + "'");
        EXPECT_EQ(cell_refusal(c.type, c.text, c.part), std::optional<std::string>(c.message));
    }
}

// The lengths 511 and 65535 are the largest accepted; the refused table holds the same types with
// one character more.
TEST(cell_rules, text_limits_and_nul_bytes)
{
    EXPECT_EQ(cell_refusal(T_UNICODE, std::string(511, 'a')), std::nullopt);
    EXPECT_EQ(cell_refusal(T_ASCF, std::string(65535, 'a')), std::nullopt);
    EXPECT_EQ(cell_refusal(T_MTX, std::string(511, 'a'), cell_part::name), std::nullopt);
    // The length argument keeps the NUL in the string. A text cell has its own message for it,
    // while a number cell reports it as a failed conversion.
    EXPECT_EQ(cell_refusal(T_ASCF, std::string("a\0b", 3)), std::optional<std::string>("Text cell holds a NUL byte."));
    EXPECT_EQ(cell_refusal(T_UINT, std::string("1\0", 2)),
              std::optional<std::string>("Decimal conversion unsuccesful."));
    // A runaway number is quoted by its start only.
    std::string digits(200, '9');
    // Of the 200 digits, the first 64 are quoted and "..." stands for the rest.
    EXPECT_EQ(cell_refusal(T_CHAR, digits),
              std::optional<std::string>("Value " + digits.substr(0, 64) + "... does not fit CHAR (-128 to 255)."));
}

}  // namespace
