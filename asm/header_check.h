// The first line that qxasm drops as the header: when it is not the header
// line the definition gives but reads as a record, the table was written
// without its header (or the header was lost), and dropping the line would
// lose a record. A header with other column names is still dropped.
#pragma once

#include <string>
#include <string_view>

namespace ddf {
struct run;
}  // namespace ddf

namespace qxasm {

// The header line qxdisasm writes for the loaded definition as qxasm reads
// it back: every field in definition order, tab separators, the MTX and MAT
// count columns. Needs the soft limits that post_parse_init settled.
std::string expected_header_line(ddf::run& r);

// Checks the dropped first line (without its line end). Returns 0, or -1
// after the message when it reads as a record. Needs the value stores; the
// trial read leaves them as post_parse_init created them.
int check_dropped_line(ddf::run& r, std::string_view line);

}  // namespace qxasm
