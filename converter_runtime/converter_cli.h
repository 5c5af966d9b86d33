// Command-line parsing shared by both converters: getopt with the caller's
// option string, options and file names in any order, the converters' usage
// and error messages. Callable any number of times in one process.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "messages.h"

namespace ddf {

struct command_line {
    const char* ddf_path = nullptr;     // -d
    const char* export_path = nullptr;  // -e (qxdisasm only)
    bool header_wanted = true;          // cleared by -q
    const char* input_path = nullptr;   // first file name
    const char* output_path = nullptr;  // second file name
};

// Parses argv with the option string (":qd:e:" or ":qd:"). Options may follow
// the file names; a repeated option keeps its last value; more than two file
// names are refused with the usage text. Names of one file for two roles
// where one of them is written (the output or the export naming the input,
// the definition or each other, under any spelling, links and hard links
// included) are refused without it. On failure prints the message as a line, then
// each usage line as a line where the message calls for it, and returns -1.
// The strings in out point into argv.
// The argument walk beneath parse_command_line, for a program with its own
// options: on_option gets getopt's result and argument for each option (':'
// and '?' included) and returns 0, or -1 to stop the walk with -1; the file
// names, wherever they stand, are collected in files in their order.
int walk_arguments(int argc, char** argv, const char* options, const std::function<int(int, const char*)>& on_option,
                   std::vector<const char*>& files);

int parse_command_line(message_sink& m, int argc, char** argv, const char* options,
                       std::span<const std::string_view> usage, command_line& out);

}  // namespace ddf
