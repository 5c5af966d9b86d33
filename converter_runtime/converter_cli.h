// Command-line parsing shared by both converters: getopt with the caller's
// option string, options and file names in any order, the converters' usage
// and error messages. Callable any number of times in one process.
#pragma once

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

// One option of a program: getopt's letter, and where the option's argument
// goes (argument) or the flag that it sets to flag_value.
struct option_slot {
    int letter;
    const char** argument = nullptr;
    bool* flag = nullptr;
    bool flag_value = true;
};

// The argument walk beneath parse_command_line, for a program with its own
// options: each option found puts its value where its slot says (a repeated
// one keeps its last value); one without a slot, ':' and '?' included, ends
// the walk with -1 after option_trouble's message. The file names, wherever
// they stand, are collected in files in their order.
int walk_arguments(message_sink& m, int argc, char** argv, const char* options, std::span<const option_slot> slots,
                   std::span<const std::string_view> usage, std::vector<const char*>& files);

// Prints each usage line as a line.
void print_usage(message_sink& m, std::span<const std::string_view> usage);

// Prints message as a line, then the usage where with_usage; returns -1.
int refuse_command(message_sink& m, std::string_view message, std::span<const std::string_view> usage, bool with_usage);

// The message for getopt's ':' (an option without its argument), '?' (an
// unknown option) or any other result it should not give; returns -1.
int option_trouble(message_sink& m, int c, std::span<const std::string_view> usage);

// Whether a and b name one file: the same spelling, or one file under two
// names (links and hard links included).
bool names_one_file(const char* a, const char* b);

// Parses argv with the option string (":qd:e:" or ":qd:"). Options may follow
// the file names; a repeated option keeps its last value; more than two file
// names are refused with the usage text. Names of one file for two roles
// where one of them is written (the output or the export naming the input,
// the definition or each other, under any spelling, links and hard links
// included) are refused without it. On failure prints the message as a line, then
// each usage line as a line where the message calls for it, and returns -1.
// The strings in out point into argv.
int parse_command_line(message_sink& m, int argc, char** argv, const char* options,
                       std::span<const std::string_view> usage, command_line& out);

}  // namespace ddf
