// What a converter run in memory takes and gives, the same for both
// converters: the definition's text and the input's bytes in; the status,
// the output's bytes (and qxdisasm's export) and every message out. The run
// is the program's own, step for step: only the files are strings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "messages.h"

namespace ddf {

struct memory_input {
    std::string_view definition;  // the ddf file's text
    std::string_view input;       // the DAT file's or text table's bytes
    bool header_wanted = true;    // false: as -q
    bool with_export = false;     // qxdisasm: as -e
    // The names the messages give these, as the program would name its files.
    const char* definition_name = "definition.ddf";
    const char* input_name = "input";
    const char* output_name = "output";
    const char* export_name = "export.ddf";
};

struct memory_result {
    int status = -1;
    std::optional<std::string> output;    // the table or DAT file, when the run wrote it
    std::optional<std::string> exported;  // qxdisasm's export, when written
    message_capture messages;             // standard output and standard error
};

}  // namespace ddf
