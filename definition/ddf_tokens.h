// Token kinds of the definition language and their spellings, kept in one
// order. Single characters are delivered as their own code (a signed byte),
// so the named kinds start above the byte range; 0 is the end of input.
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

#include "field_table.h"

namespace ddf {

enum token : int {
    TK_EOF = 0,
    // Type keywords first, in the order of the field types they carry.
    TK_UINT = 258,
    TK_INT,
    TK_UCHAR,
    TK_CHAR,
    TK_HEX,
    TK_CHEX,
    TK_FLOAT,
    TK_UNICODE,
    TK_ASCF,
    TK_MTX,
    TK_MAT,
    TK_CNTR,
    // Property and setting keywords.
    TK_ORD,
    TK_SKIPIF,
    TK_ENBBY,
    TK_SOFT,
    TK_SOFTM,
    TK_SOFTT,
    TK_MTXCNT_OUT,
    TK_MATCNT_OUT,
    TK_RECCNT,
    TK_FS,
    TK_ORD_IGNORE,
    TK_HEADER,
    TK_OFF,
    TK_NO,
    TK_YES,
    // Kinds that are not keywords.
    TK_RANGE,
    TK_DEC_NUMBER,
    TK_HEX_NUMBER,
    TK_FLOAT_NUMBER,
    TK_STRING,
    TK_IDENTIFIER,
    TK_CHAR_LITERAL,
    TK_COMMENT_EOF,
    TK_LAST_PLUS_ONE,
};

inline constexpr int first_named_token = TK_UINT;
inline constexpr int first_type_token = TK_UINT;
inline constexpr int last_type_token = TK_CNTR;
inline constexpr int last_keyword_token = TK_YES;

// Spelling of each named kind, indexed by kind - first_named_token: a
// keyword's own text, or the kind's name for the others.
// clang-format off
inline constexpr std::string_view token_spellings[] = {
    "UINT", "INT", "UCHAR", "CHAR", "HEX", "CHEX", "FLOAT", "UNICODE", "ASCF", "MTX", "MAT", "CNTR",
    "ORD", "SKIPIF", "ENBBY", "SOFT", "SOFTM", "SOFTT", "MTXCNT_OUT", "MATCNT_OUT", "RECCNT", "FS",
    "ORD_IGNORE", "HEADER", "OFF", "NO", "YES",
    "..", "DEC_NUMBER", "HEX_NUMBER", "FLOAT_NUMBER", "STRING", "IDENTIFIER", "CHAR_LITERAL", "COMMENT_EOF",
};
// clang-format on

static_assert(std::size(token_spellings) == TK_LAST_PLUS_ONE - first_named_token,
              "one spelling for every named token kind");
static_assert(last_type_token - first_type_token + 1 == field_type_count, "one type keyword for every field type");
static_assert(token_spellings[TK_CNTR - first_named_token] == "CNTR" &&
                  token_spellings[TK_YES - first_named_token] == "YES" &&
                  token_spellings[TK_COMMENT_EOF - first_named_token] == "COMMENT_EOF",
              "spellings in the order of the kinds");

inline constexpr bool is_type_token(int kind)
{
    return kind >= first_type_token && kind <= last_type_token;
}

// The spelling of a kind for messages: the table entry for named kinds,
// "end of input" for 0 and negative codes; single characters are not covered.
inline constexpr std::string_view token_spelling(int kind)
{
    if (kind >= first_named_token && kind < TK_LAST_PLUS_ONE)
        return token_spellings[kind - first_named_token];
    return kind <= 0 ? std::string_view("end of input") : std::string_view("character");
}

// Value of the token last delivered: the integer of numbers, YES/NO/OFF and
// type keywords (the field type), the float of FLOAT_NUMBER, the character of
// CHAR_LITERAL, the pooler text of STRING and IDENTIFIER.
struct token_value {
    std::int32_t i = 0;
    float f = 0.0f;
    const char* text = nullptr;
};

}  // namespace ddf
