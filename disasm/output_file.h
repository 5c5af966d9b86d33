// The output text table: the converters' buffered output with qxdisasm's
// temporary name and words. Replaced only when the whole conversion
// succeeded; on failure the temporary file is removed and a file at the
// output path stays as it was. A device or FIFO is written as the table
// goes. Messages always name the output path, never the temporary one.
#pragma once

#include <string_view>

#include "buffered_output.h"

namespace disasm {

inline constexpr ddf::output_kind table_output_kind = {".qxdisasm-", "output file", "write", false};

class output_file : public ddf::buffered_output {
public:
    output_file() : buffered_output(table_output_kind) {}

    // Writes all of data, without a copy: the rows are built in blocks of
    // their own. Returns 0, or -1 after a message (full disk, ...).
    int write(std::string_view data)
    {
        put_block(data);
        return failed() ? -1 : 0;
    }
};

}  // namespace disasm
