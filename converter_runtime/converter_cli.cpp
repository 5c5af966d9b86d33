// getopt-driven command line of the converters. getopt is made to stop at the
// first file name where it knows how; each file name found is taken out and
// getopt restarts on the arguments after it, so options may follow file names
// whether or not the platform's getopt permutes and whatever POSIXLY_CORRECT
// says (a permuting getopt simply hands over all file names at the end).
#include "converter_cli.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "file_system.h"
#include "messages.h"

namespace ddf {

namespace {

// Puts getopt back to its start state for a new argument vector.
void reset_getopt()
{
#if defined(__GLIBC__) || defined(__MINGW32__)
    // 0 makes glibc and mingw initialise themselves afresh; mingw's BSD getopt
    // would otherwise go on inside a cluster ("-xq") left by an earlier call.
    optind = 0;
#else
    optind = 1;
#if defined(__APPLE__) || defined(__FreeBSD__) || defined(__NetBSD__) || defined(__OpenBSD__) || defined(__DragonFly__)
    optreset = 1;
#endif
#endif
    opterr = 0;
}

// The caller's option string, made to stop at the first non-option where
// getopt would otherwise permute.
std::string ordered_options(const char* options)
{
#if defined(__GLIBC__) || defined(__MINGW32__)
    return std::string("+") + options;
#else
    return options;
#endif
}

}  // namespace

namespace {

// Puts an option's argument or flag value where its slot says; an option
// without a slot is getopt's trouble. 0, or -1 after the message.
int take_option(message_sink& m, int c, const char* argument, std::span<const option_slot> slots,
                std::span<const std::string_view> usage)
{
    for (const option_slot& slot : slots) {
        if (slot.letter != c)
            continue;
        if (slot.argument)
            *slot.argument = argument;
        if (slot.flag)
            *slot.flag = slot.flag_value;
        return 0;
    }
    return option_trouble(m, c, usage);
}

}  // namespace

void print_usage(message_sink& m, std::span<const std::string_view> usage)
{
    for (std::string_view line : usage)
        msg_line(m, line);
}

int refuse_command(message_sink& m, std::string_view message, std::span<const std::string_view> usage, bool with_usage)
{
    msg_line(m, message);
    if (with_usage)
        print_usage(m, usage);
    return -1;
}

int option_trouble(message_sink& m, int c, std::span<const std::string_view> usage)
{
    switch (c) {
    case ':':
        return refuse_command(m, "Missing required argument.\n", usage, true);
    case '?':
        return refuse_command(m, "Unknown option.\n", usage, true);
    default:
        return refuse_command(m, "Getopt failure ? WTF !\n", usage, false);
    }
}

// An output must not replace a file that the run reads or writes under
// another role.
bool names_one_file(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0 || platform::same_file(a, b);
}

int walk_arguments(message_sink& m, int argc, char** argv, const char* options, std::span<const option_slot> slots,
                   std::span<const std::string_view> usage, std::vector<const char*>& files)
{
    files.clear();
    const std::string optstring = ordered_options(options);
    int base = 0;  // argv[base] stands in for the program name in getopt's view
    reset_getopt();
    for (;;) {
        const int before = optind > 0 ? optind : 1;
        const int c = getopt(argc - base, argv + base, optstring.c_str());
        if (c == -1) {
            const int at = base + optind;  // first argument getopt left
            if (at >= argc)
                break;
            if (optind == before + 1 && std::strcmp(argv[at - 1], "--") == 0) {
                // "--": everything after it is a file name
                for (int i = at; i < argc; ++i)
                    files.push_back(argv[i]);
                break;
            }
            files.push_back(argv[at]);
            base = at;
            reset_getopt();
            continue;
        }
        if (take_option(m, c, optarg, slots, usage) != 0)
            return -1;
    }
    return 0;
}

int parse_command_line(message_sink& m, int argc, char** argv, const char* options,
                       std::span<const std::string_view> usage, command_line& out)
{
    out = command_line{};
    std::vector<const char*> files;
    const option_slot slots[] = {
        {'d', &out.ddf_path}, {'e', &out.export_path}, {'q', nullptr, &out.header_wanted, false}};
    if (walk_arguments(m, argc, argv, options, slots, usage, files) != 0)
        return -1;
    const int file_count = static_cast<int>(files.size());
    if (!out.ddf_path)
        return refuse_command(m, "You haven't specified the ddf file.\n", usage, true);
    if (file_count < 2)
        return refuse_command(m, "Missing output and/or input filename.\n", usage, true);
    // A shell glob that matched more names than expected must not make the
    // second of them the output.
    if (file_count > 2)
        return refuse_command(m, "Too many file names.\n", usage, true);
    out.input_path = files[0];
    out.output_path = files[1];
    if (names_one_file(out.input_path, out.output_path) || names_one_file(out.ddf_path, out.output_path))
        return refuse_command(m, "Please use different file names.\n", usage, false);
    if (out.export_path &&
        (names_one_file(out.export_path, out.input_path) || names_one_file(out.export_path, out.output_path) ||
         names_one_file(out.export_path, out.ddf_path)))
        return refuse_command(m, "Please use different file names.\n", usage, false);
    return 0;
}

}  // namespace ddf
