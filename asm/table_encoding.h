// What a table's bytes say about the encoding it was saved in. A table is
// ISO-8859-1 (Latin-1) bytes; editors save UTF-16, put a UTF-8 byte order
// mark first, or write UTF-8, and spreadsheets quote cells that hold '"'.
// These checks tell such tables from Latin-1 ones; the messages are the
// driver's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qxasm {

enum class table_start : std::uint8_t {
    plain,
    utf16_le,  // FF FE, or ASCII text with a NUL after every byte
    utf16_be,  // FE FF, or a NUL before every byte
    utf8_bom,  // EF BB BF
};

// Bytes of the table's start that the UTF-16 pattern is looked for in.
inline constexpr std::size_t sniffed_bytes = 512;

// Looks at the first bytes of a table (up to sniffed_bytes are used).
table_start sniff_table_start(std::string_view first);

// True when text is well-formed UTF-8 (shortest forms, no surrogates, at
// most U+10FFFF). Used only on cells that hold a byte above 127.
bool is_utf8(std::string_view text);

// Bytes 0x80 to 0x9F in text: characters that Windows code pages print as
// quotes, dashes and the euro sign, and that become C1 control characters
// once widened to UTF-16.
std::int32_t c1_bytes_in(std::string_view text);

// A cell quoted the way a spreadsheet quotes a cell that holds '"': starts
// and ends with '"', and every '"' between them is doubled (at least one).
bool spreadsheet_quoted(std::string_view text);

// The start of text, each byte read as a Latin-1 character, written as UTF-8
// (what a UTF-8 table looks like when read as Latin-1), and the same start
// cut at a character boundary as it is (what it was meant to say).
std::string latin1_as_utf8(std::string_view text);
std::string_view utf8_start(std::string_view text, std::size_t max_bytes);

}  // namespace qxasm
