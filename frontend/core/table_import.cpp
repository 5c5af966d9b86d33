// The file is read in three passes over its bytes: the encoding is told from
// a byte order mark, the NUL bytes of UTF-16 text or a UTF-8 check of the
// whole file; the text is then decoded straight into Latin-1 bytes, stopping
// at the first character the table cannot hold; last, the lines are split,
// CR LF ends and spreadsheet quotes taken off, and the header compared.
#include "table_import.h"

#include <array>
#include <cstdint>
#include <optional>

#include "table_cells.h"
#include "table_chars.h"

namespace quillory {

namespace {

enum class Encoding { Latin1, Utf8, Utf8Bom, Utf16Le, Utf16Be };

constexpr std::size_t kUtf16Sample = 4096;  // bytes looked at for the NUL bytes of UTF-16 without a mark

// Windows-1252 at 0x80 to 0x9F; 0 where it leaves the byte undefined (it then
// stands for the C1 control of the same number, as Windows reads it).
constexpr std::array<char16_t, 32> kWindows1252High = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::string Hex(std::uint32_t value, int digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(std::size_t(digits), '0');
    for (int k = digits - 1; k >= 0; --k, value >>= 4)
        text[std::size_t(k)] = kDigits[value & 0xF];
    return text;
}

bool StartsWith(std::string_view bytes, std::string_view mark)
{
    return bytes.substr(0, mark.size()) == mark;
}

// The code point of the UTF-8 sequence at `at`, moving `at` past it; nothing
// for a sequence that is not well-formed (overlong, a surrogate, cut short).
std::optional<char32_t> NextUtf8(std::string_view bytes, std::size_t& at)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    int extra = 0;
    char32_t c = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (bytes.size() - at <= std::size_t(extra))
        return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = byte(at + std::size_t(k));
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    at += std::size_t(extra) + 1;
    return c;
}

// Valid UTF-8 as a whole that holds at least one sequence of several bytes.
// Latin-1 text with accented letters almost never is.
bool ReadsAsUtf8(std::string_view bytes)
{
    bool multibyte = false;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t start = at;
        if (!NextUtf8(bytes, at))
            return false;
        multibyte = multibyte || at - start > 1;
    }
    return multibyte;
}

// UTF-16 without a mark: text of the Latin range has a NUL in every other byte.
std::optional<Encoding> Utf16ByNuls(std::string_view bytes)
{
    const std::size_t pairs = std::min(bytes.size(), kUtf16Sample) / 2;
    if (pairs == 0)
        return std::nullopt;
    std::size_t even = 0;
    std::size_t odd = 0;
    for (std::size_t k = 0; k < 2 * pairs; k += 2) {
        even += bytes[k] == '\0';
        odd += bytes[k + 1] == '\0';
    }
    if (2 * odd >= pairs && 8 * even < pairs)
        return Encoding::Utf16Le;
    if (2 * even >= pairs && 8 * odd < pairs)
        return Encoding::Utf16Be;
    return std::nullopt;
}

Encoding Detect(std::string_view bytes)
{
    if (StartsWith(bytes, "\xFF\xFE"))
        return Encoding::Utf16Le;
    if (StartsWith(bytes, "\xFE\xFF"))
        return Encoding::Utf16Be;
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        return Encoding::Utf8Bom;
    if (auto utf16 = Utf16ByNuls(bytes))
        return *utf16;
    return ReadsAsUtf8(bytes) ? Encoding::Utf8 : Encoding::Latin1;
}

// Decoded characters become the table's bytes here; the first one that the
// table cannot hold ends the import with its line and column.
class Latin1Text {
public:
    explicit Latin1Text(std::string_view header) : header_(header) {}

    // False once refused.
    bool Put(char32_t c, std::string_view source = {})
    {
        if (!TableCanHold(c)) {
            const std::string what = c == 0 ? "a NUL character" : "the character U+" + Hex(c, c > 0xFFFF ? 6 : 4);
            Refuse(what + std::string(source) + (c == 0 ? ", which the table cannot hold." : " does not fit Latin-1."));
            return false;
        }
        bytes_.push_back(static_cast<char>(c));
        if (c == '\n') {
            ++line_;
            column_ = 1;
        } else if (c == '\t') {
            ++column_;
        }
        return true;
    }
    // `what` ends with a full stop.
    void Refuse(const std::string& what)
    {
        if (refusal_.empty())
            refusal_ = Where(line_, column_) + what + " Nothing was imported.";
    }
    // "Line 4, column 2 (name): "
    std::string Where(int line, int column) const
    {
        std::string where = "Line " + std::to_string(line) + ", column " + std::to_string(column);
        if (auto name = CellOf(header_, column - 1); name && !header_.empty())
            where += " (" + std::string(*name) + ")";
        return where + ": ";
    }

    std::string& bytes() { return bytes_; }
    const std::string& refusal() const { return refusal_; }

private:
    std::string_view header_;
    std::string bytes_;
    std::string refusal_;
    int line_ = 1;
    int column_ = 1;
};

void DecodeUtf8(std::string_view bytes, Latin1Text& text)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const std::optional<char32_t> c = NextUtf8(bytes, at);
        if (!c) {
            text.Refuse("the byte 0x" + Hex(static_cast<unsigned char>(bytes[at]), 2) +
                        " is not UTF-8, which the rest of the file is.");
            return;
        }
        if (!text.Put(*c))
            return;
    }
}

void DecodeUtf16(std::string_view bytes, bool little_endian, Latin1Text& text)
{
    const auto unit = [&](std::size_t k) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[k]);
        const auto b = static_cast<unsigned char>(bytes[k + 1]);
        return little_endian ? char32_t(a | (b << 8)) : char32_t((a << 8) | b);
    };
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        if (bytes.size() - at < 2) {
            text.Refuse("the file ends in the middle of a UTF-16 character.");
            return;
        }
        char32_t c = unit(at);
        if (c >= 0xD800 && c <= 0xDBFF && bytes.size() - at >= 4 && unit(at + 2) >= 0xDC00 && unit(at + 2) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
            at += 2;
        }
        if (!text.Put(c))
            return;
    }
}

void DecodeWindows1252(std::string_view bytes, Latin1Text& text)
{
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        const char16_t mapped = b >= 0x80 && b <= 0x9F ? kWindows1252High[b - 0x80] : 0;
        const bool ok =
            mapped == 0 ? text.Put(b) : text.Put(mapped, " (byte 0x" + Hex(b, 2) + " of a Windows-1252 file)");
        if (!ok)
            return;
    }
}

std::string_view EncodingPhrase(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return "UTF-8 text";
    case Encoding::Utf8Bom:
        return "UTF-8 text with a byte order mark";
    case Encoding::Utf16Le:
        return "UTF-16 text (little-endian)";
    case Encoding::Utf16Be:
        return "UTF-16 text (big-endian)";
    case Encoding::Latin1:
        break;
    }
    return {};
}

// The first cell where the file's header line differs from the table's.
std::string HeaderMismatch(std::string_view table, std::string_view file)
{
    const int table_cells = CellCount(table);
    const int file_cells = CellCount(file);
    for (int k = 0; k < std::max(table_cells, file_cells); ++k) {
        const auto ours = CellOf(table, k);
        const auto theirs = CellOf(file, k);
        if (ours && theirs && *ours == *theirs)
            continue;
        const std::string column = "column " + std::to_string(k + 1);
        std::string what;
        if (!theirs)
            what = column + " '" + std::string(*ours) + "' of the table is missing in the file.";
        else if (!ours)
            what = column + " '" + std::string(*theirs) + "' of the file is not in the table.";
        else
            what = column + " is '" + std::string(*ours) + "' in the table and '" + std::string(*theirs) +
                   "' in the file.";
        return "The header line does not match the open table's: " + what + " Nothing was imported.";
    }
    return {};
}

}  // namespace

ImportedTable ReadImportedTable(std::string_view bytes, std::string_view header)
{
    ImportedTable result;
    auto refuse = [&result](std::string text) {
        result.refused = true;
        result.refusal = std::move(text);
        result.lines.clear();
        return result;
    };

    const Encoding encoding = Detect(bytes);
    Latin1Text text(header);
    switch (encoding) {
    case Encoding::Latin1:
        DecodeWindows1252(bytes, text);
        break;
    case Encoding::Utf8:
        DecodeUtf8(bytes, text);
        break;
    case Encoding::Utf8Bom:
        DecodeUtf8(bytes.substr(3), text);
        break;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
        DecodeUtf16(StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF") ? bytes.substr(2) : bytes,
                    encoding == Encoding::Utf16Le, text);
        break;
    }
    if (!text.refusal().empty())
        return refuse(text.refusal());
    if (encoding != Encoding::Latin1)
        result.conversions.emplace_back(EncodingPhrase(encoding));

    // Lines: LF or CR LF ends one; a final break adds no empty line.
    const std::string& latin1 = text.bytes();
    std::size_t crlf = 0;
    std::size_t quoted = 0;
    std::string first_quoted;
    for (std::size_t start = 0; start < latin1.size();) {
        std::size_t end = latin1.find('\n', start);
        const std::size_t next = end == std::string::npos ? latin1.size() : end + 1;
        if (end == std::string::npos)
            end = latin1.size();
        std::string_view line(latin1.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
            ++crlf;
        }
        const int number = int(result.lines.size()) + 1;
        if (const std::size_t cr = line.find('\r'); cr != std::string_view::npos)
            return refuse(text.Where(number, CellCount(line.substr(0, cr))) +
                          "a carriage return inside a cell, which the table cannot hold. Nothing was imported.");
        std::string row;
        const int cells = CellCount(line);
        for (int k = 0; k < cells; ++k) {
            const std::string_view cell = *CellOf(line, k);
            // As a spreadsheet writes a cell holding '"': quoted, with the
            // quotes inside doubled. A cell merely in quotes is taken as it is.
            const bool spreadsheet = cell.size() >= 4 && cell.front() == '"' && cell.back() == '"' &&
                                     cell.substr(1, cell.size() - 2).find("\"\"") != std::string_view::npos;
            std::string own = spreadsheet ? UnquotedCell(cell) : std::string(cell);
            if (own.size() != cell.size()) {
                if (quoted++ == 0)
                    first_quoted = "line " + std::to_string(number) + ", column " + std::to_string(k + 1);
            }
            if (k > 0)
                row += '\t';
            row += own;
        }
        result.lines.push_back(std::move(row));
        start = next;
    }
    if (crlf > 0)
        result.conversions.emplace_back("CR LF line ends");
    if (quoted > 0)
        result.conversions.push_back(std::to_string(quoted) + (quoted == 1 ? " cell" : " cells") +
                                     " in a spreadsheet's quotes, which are taken off (the first at " + first_quoted +
                                     ")");

    if (!header.empty()) {
        if (result.lines.empty())
            return refuse("The file holds no table. Nothing was imported.");
        std::string mismatch = HeaderMismatch(header, result.lines.front());
        if (!mismatch.empty())
            return refuse(std::move(mismatch));
    }
    return result;
}

}  // namespace quillory
