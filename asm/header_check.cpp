// The dropped first line: compared with the header line, else read on trial
// as a row with its messages silenced.
#include "header_check.h"

#include <cstdint>

#include "cell_numbers.h"
#include "field_table.h"
#include "post_parse_init.h"
#include "row_decoder.h"
#include "run.h"
#include "text_scanner.h"

namespace qxasm {

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";
// Column names the refusal shows of the expected header before "...".
constexpr std::size_t shown_names = 2;

void put_value_names(std::string& out, const ddf::field_def& f, const std::string& vn)
{
    auto indexed = [&](const char* part, std::int32_t k, const char* tail) {
        out += vn + part + std::to_string(k) + "]" + tail;
    };
    if (f.type == ddf::T_MTX) {
        out += vn + "_cntm";
        for (std::int32_t k = 0; k < f.softm; ++k) {
            out += '\t';
            indexed("_m[", k, "");
        }
        out += '\t' + vn + "_cntt";
        for (std::int32_t k = 0; k < f.softt; ++k) {
            out += '\t';
            indexed("_t[", k, "");
        }
    } else if (f.type == ddf::T_MAT) {
        out += vn + "_cnt";
        for (std::int32_t k = 0; k < f.softm; ++k) {
            out += '\t';
            indexed("_m[", k, "_id");
            out += '\t';
            indexed("_m[", k, "_cnt");
        }
    } else {
        out += vn;
    }
}

// A cell that holds a number: header names are words, records hold numbers.
bool has_number_cell(std::string_view line)
{
    while (true) {
        std::size_t tab = line.find('\t');
        std::string_view c = line.substr(0, tab);
        float f;
        if (c.find_first_of("0123456789") != std::string_view::npos && ddf::parse_float(c, f) == 0)
            return true;
        if (tab == std::string_view::npos)
            return false;
        line.remove_prefix(tab + 1);
    }
}

// Reads line as one row with messages silenced; true when it is a whole row.
bool reads_as_row(ddf::run& r, std::string_view line)
{
    std::string text(line);
    text += '\n';
    text_scanner trial;
    trial.open_text(text, false);
    ddf::message_capture* was = r.messages.capture;
    ddf::message_capture silenced;
    ddf::capture_messages(r.messages, &silenced);
    std::int32_t fail_field = 0;
    back_substitutions scratch;
    row_status st = read_row(r, trial, fail_field, scratch);
    ddf::capture_messages(r.messages, was);
    reset_values(r);
    return st == row_read;
}

// The expected header as the message shows it: its first names, tabs shown.
std::string shown_header(const std::string& header)
{
    std::string shown;
    std::size_t names = 0;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == '\t') {
            if (++names == shown_names)
                return shown + "...";
            shown += "<TAB>";
        } else {
            shown += header[i];
        }
    }
    return shown;
}

}  // namespace

std::string expected_header_line(ddf::run& r)
{
    std::string out;
    for (std::int32_t i = 0; i < r.field_table.count; ++i) {
        const ddf::field_def& f = r.field_table.fields[i];
        if (i > 0)
            out += '\t';
        for (std::int32_t j = 0; j < f.soft; ++j) {
            if (j > 0)
                out += '\t';
            std::string vn = f.name;
            if (f.soft > 1)
                vn += '[' + std::to_string(j) + ']';
            put_value_names(out, f, vn);
        }
    }
    return out;
}

int check_dropped_line(ddf::run& r, std::string_view line)
{
    // Editors put a byte order mark before the header; it goes with it.
    if (line.substr(0, utf8_bom.size()) == utf8_bom)
        line.remove_prefix(utf8_bom.size());
    const std::string header = expected_header_line(r);
    if (line == header || !has_number_cell(line) || !reads_as_row(r, line))
        return 0;
    ddf::msg(r,
             "The first line looks like a record, not the header line (expected '%s'); put the header line back, or "
             "use -q.\n",
             shown_header(header).c_str());
    return -1;
}

}  // namespace qxasm
