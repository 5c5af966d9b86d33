// What a converter run in memory takes and gives, the same for both
// converters: the definition's text and the input's bytes in; the status,
// the output's bytes (and qxdisasm's export) and every message out. The run
// is the program's own, step for step: only the files are strings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "converter_cli.h"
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

// An input whose messages name the given paths (which must outlive the run)
// as the program's files; export_path "" for no export.
inline memory_input memory_input_for(std::string_view definition, const std::string& definition_path,
                                     std::string_view input, const std::string& input_path,
                                     const std::string& output_path, const std::string& export_path = "")
{
    memory_input in;
    in.definition = definition;
    in.input = input;
    in.with_export = !export_path.empty();
    in.definition_name = definition_path.c_str();
    in.input_name = input_path.c_str();
    in.output_name = output_path.c_str();
    in.export_name = export_path.c_str();
    return in;
}

// The command line the program would have parsed for the same run.
inline command_line command_line_of(const memory_input& in)
{
    command_line cli;
    cli.ddf_path = in.definition_name;
    cli.export_path = in.with_export ? in.export_name : nullptr;
    cli.header_wanted = in.header_wanted;
    cli.input_path = in.input_name;
    cli.output_path = in.output_name;
    return cli;
}

struct memory_result {
    int status = -1;
    std::optional<std::string> output;    // the table or DAT file, when the run wrote it
    std::optional<std::string> exported;  // qxdisasm's export, when written
    message_capture messages;             // standard output and standard error
};

}  // namespace ddf
