// The short-cell readers against number_cell: whatever they accept, number_cell
// accepts with the same bits and the same length, over random and edge texts,
// by words (room after the cell) and byte by byte (the cell at the end of what
// may be read); and the common forms do take the short way.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cell_rules.h"
#include "short_cells.h"

namespace {

using namespace ddf;

constexpr field_type short_types[] = {T_UINT, T_INT, T_HEX, T_FLOAT, T_CNTR, T_UCHAR, T_CHAR, T_CHEX};

bool short_cell(field_type type, const char* p, std::size_t avail, std::size_t& len, std::uint32_t& bits)
{
    switch (type) {
    case T_UINT:
        return short_number_cell<T_UINT>(p, avail, len, bits);
    case T_INT:
        return short_number_cell<T_INT>(p, avail, len, bits);
    case T_HEX:
        return short_number_cell<T_HEX>(p, avail, len, bits);
    case T_FLOAT:
        return short_number_cell<T_FLOAT>(p, avail, len, bits);
    case T_CNTR:
        return short_number_cell<T_CNTR>(p, avail, len, bits);
    case T_UCHAR:
        return short_number_cell<T_UCHAR>(p, avail, len, bits);
    case T_CHAR:
        return short_number_cell<T_CHAR>(p, avail, len, bits);
    case T_CHEX:
        return short_number_cell<T_CHEX>(p, avail, len, bits);
    default:
        return false;
    }
}

// Checks text as a cell ended by end, with room after it and at the end of
// what may be read; returns how many of the two took the short way.
int check_cell(field_type type, const std::string& text, char end)
{
    int taken = 0;
    for (bool room : {true, false}) {
        std::string cell = text + end;
        // Bytes after the cell that a careless reader would take as digits.
        if (room)
            cell += "1234567890123456789012";
        std::size_t len = 99;
        std::uint32_t bits = 0;
        if (!short_cell(type, cell.data(), cell.size(), len, bits))
            continue;
        ++taken;
        std::uint32_t want = 0;
        EXPECT_EQ(number_cell(type, text, want), cell_fault::none)
            << type_names[type] << " '" << text << "' room " << room;
        EXPECT_EQ(bits, want) << type_names[type] << " '" << text << "' room " << room;
        EXPECT_EQ(len, text.size()) << type_names[type] << " '" << text << "' room " << room;
    }
    // Without its ending byte no cell is taken: it may go on past what was read.
    std::size_t len;
    std::uint32_t bits;
    std::string cut = text;
    EXPECT_FALSE(short_cell(type, cut.data(), cut.size(), len, bits)) << type_names[type] << " '" << text << "'";
    return taken;
}

TEST(short_cells, edge_texts_agree_with_the_cell_rules)
{
    const char* texts[] = {"",
                           "0",
                           "-0",
                           "-",
                           ".",
                           "-.",
                           "+5",
                           " 5",
                           "5 ",
                           "1",
                           "-1",
                           "9",
                           "12345678",
                           "123456789",
                           "1234567890",
                           "12345678901",
                           "4294967295",
                           "4294967296",
                           "-4294967295",
                           "-4294967296",
                           "2147483647",
                           "2147483648",
                           "-2147483648",
                           "-2147483649",
                           "00000000001",
                           "0000000000",
                           "255",
                           "256",
                           "-128",
                           "-129",
                           "2097151",
                           "2097152",
                           "-5",
                           "FF",
                           "ff",
                           "100",
                           "0x1F",
                           "0X1f",
                           "-FF",
                           "FFFFFFFF",
                           "100000000",
                           "0FFFFFFFF",
                           "1g",
                           "12:",
                           "12/",
                           "12\x80",
                           "\xB9",
                           "0.5",
                           "-0.5",
                           ".5",
                           "5.",
                           "-.5",
                           "-5.",
                           "1.2.3",
                           "912.229980",
                           "-36.630001",
                           "80932.203125",
                           "1234567.1234567",
                           "12345678.5",
                           "1.12345678",
                           "123456789012345",
                           "1234567890123456",
                           "0.000000000000001",
                           "1e5",
                           "1E5",
                           "1d5",
                           "inf",
                           "nan",
                           "--1",
                           "1-",
                           "0.",
                           "00.00",
                           "-0.0",
                           "9999999.9999999",
                           "16777217",
                           "16777217.0",
                           "0.1",
                           "0.3",
                           "3.4028235e38"};
    for (field_type type : short_types)
        for (const char* t : texts)
            for (char end : {'\t', '\n', '\r'})
                check_cell(type, t, end);
}

TEST(short_cells, random_texts_agree_with_the_cell_rules)
{
    std::mt19937 rng(20261225);
    const std::string alphabet = "0123456789000111999-.+ eEdDxXaAfFgG\x80\xFA\xFF/:@`";
    int taken = 0;
    for (int k = 0; k < 40000; ++k) {
        std::string t;
        // Mostly digits, so that the long and the edge lengths come up often.
        std::size_t n = rng() % 20;
        bool plain = rng() % 2 == 0;
        for (std::size_t j = 0; j < n; ++j)
            t += plain && j > 0 ? static_cast<char>('0' + rng() % 10) : alphabet[rng() % alphabet.size()];
        for (field_type type : short_types)
            taken += check_cell(type, t, "\t\n\r"[rng() % 3]);
    }
    EXPECT_GT(taken, 0);
}

TEST(short_cells, random_numbers_agree_with_the_cell_rules)
{
    // Cells as the disassembler writes them: every length of decimal and
    // fixed-point float, signs, and 8-digit hex.
    std::mt19937_64 rng(7);
    for (int k = 0; k < 20000; ++k) {
        std::uint64_t v = rng();
        std::string dec = std::to_string(v >> (rng() % 64));
        std::string neg = "-" + dec;
        std::string whole = std::to_string(v % 100000000 >> (rng() % 27));
        std::string frac = std::to_string(rng() % 100000000).substr(0, 1 + rng() % 8);
        std::string flt = (rng() % 2 ? "-" : "") + whole + "." + frac;
        static const char hexdig[] = "0123456789ABCDEFabcdef";
        std::string hex;
        for (std::size_t j = 0, n = 1 + rng() % 9; j < n; ++j)
            hex += hexdig[rng() % 22];
        for (field_type type : short_types)
            for (const std::string& t : {dec, neg, flt, hex})
                check_cell(type, t, '\t');
    }
}

struct taken_case {
    field_type type;
    const char* text;
};

TEST(short_cells, common_forms_take_the_short_way)
{
    const taken_case cases[] = {
        {T_UINT, "3546703461"},  {T_UINT, "0"},          {T_UINT, ""},
        {T_UINT, "-1"},          {T_INT, "-1712482980"}, {T_INT, "465"},
        {T_HEX, "90D0BC60"},     {T_HEX, "9b1"},         {T_CHEX, "8A"},
        {T_UCHAR, "255"},        {T_CHAR, "-128"},       {T_CNTR, "2097151"},
        {T_FLOAT, "912.229980"}, {T_FLOAT, "-0.5"},      {T_FLOAT, "63994.101562"},
        {T_FLOAT, "7"},          {T_FLOAT, ""},
    };
    for (const taken_case& c : cases)
        EXPECT_EQ(check_cell(c.type, c.text, '\t'), 2) << type_names[c.type] << " '" << c.text << "'";
}

}  // namespace

namespace {

TEST(short_cells, digit_masks_agree_with_bytes)
{
    // The vector mask against the byte-by-byte one other targets use, over
    // every byte value in every position.
    std::mt19937 rng(16);
    for (int k = 0; k < 20000; ++k) {
        char bytes[16];
        for (char& b : bytes)
            b = static_cast<char>(rng() % 3 == 0 ? '0' + static_cast<int>(rng() % 10) : static_cast<int>(rng() % 256));
        ASSERT_EQ(ddf::short_cell_detail::digit_mask(bytes), ddf::short_cell_detail::digit_mask_bytes(bytes)) << k;
    }
}

}  // namespace
