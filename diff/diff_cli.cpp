// Option checks of qxdiff: which file names each mode needs, a tolerance that
// is a finite number not below zero and only with a definition to say which
// columns are FLOAT, and no output that is also an input.
#include "diff_cli.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "converter_cli.h"
#include "messages.h"
#include "run.h"

namespace qxdiff {

namespace {

// In getopt's notation a letter followed by a colon takes a value: d, k, o and t do, a and h
// don't. The slots in parse_diff_command must agree with this.
constexpr const char* option_string = ":ad:hk:o:t:";

constexpr std::string_view usage_text[] = {
    "qxdiff [-d ddf_file] [-t tolerance] [-k column] [-o output_file] old_file new_file",
    "qxdiff -a [-d ddf_file] [-t tolerance] [-k column] changes_file base_file output_file\n",
    "-a          : apply the changes to base_file, write output_file",
    "-d <file>   : DAT definition file: compare cells by value",
    "-k <column> : key column (default: the first column)",
    "-o <file>   : difference table (default: standard output)",
    "-t <number> : tolerance for FLOAT cells (with -d)",
    "-h          : show this help\n",
};

int fail(ddf::run& r, std::string_view message, bool with_usage)
{
    return ddf::refuse_command(r.messages, message, usage_text, with_usage);
}

int parse_tolerance(ddf::run& r, const char* text, double& out)
{
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old ERANGE would make a good
    // number fail.
    errno = 0;
    out = std::strtod(text, &end);
    // Refuses text without a number, trailing characters as in "0.5x", values out of range, and
    // the "inf" and "nan" that strtod accepts.
    if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(out) || out < 0) {
        ddf::msg(r, "Invalid tolerance '%s'.\n", text);
        return -1;
    }
    return 0;
}

}  // namespace

int parse_diff_command(ddf::run& r, int argc, char** argv, diff_command& out)
{
    // Clears what an earlier parse may have left, since the slots below write only the options
    // given.
    out = diff_command{};
    const char* tolerance_text = nullptr;
    std::vector<const char*> files;
    // Each slot points at the text or the flag its option sets. The tolerance stays text until all
    // arguments are read, because -t may stand before its -d.
    const ddf::option_slot slots[] = {{'a', nullptr, &out.apply}, {'d', &out.ddf_path},    {'h', nullptr, &out.help},
                                      {'k', &out.key_column},     {'o', &out.output_path}, {'t', &tolerance_text}};
    if (ddf::walk_arguments(r.messages, argc, argv, option_string, slots, usage_text, files) != 0)
        return -1;
    // Help is answered before the other checks, so -h works without file names.
    if (out.help) {
        ddf::print_usage(r.messages, usage_text);
        return 0;
    }
    if (tolerance_text) {
        if (!out.ddf_path)
            return fail(r, "A tolerance needs the ddf file (-d).\n", true);
        if (parse_tolerance(r, tolerance_text, out.tolerance) != 0)
            return -1;
        out.with_tolerance = true;
    }
    if (out.key_column && !*out.key_column)
        return fail(r, "The key column has no name.\n", true);
    const std::size_t wanted = out.apply ? 3 : 2;
    // Must come before output_path is set from the third file name; after that, -o could not be
    // told apart.
    if (out.apply && out.output_path)
        return fail(r, "With -a the output is the third file name, not -o.\n", true);
    if (files.size() < wanted)
        return fail(
            r, out.apply ? "Missing changes, base and/or output filename.\n" : "Missing old and/or new filename.\n",
            true);
    if (files.size() > wanted)
        return fail(r, "Too many file names.\n", true);
    // The two size checks guarantee that these indexes exist.
    out.first_path = files[0];
    out.second_path = files[1];
    if (out.apply)
        out.output_path = files[2];
    // In compare mode output_path may be null, meaning standard output, and there is nothing to
    // check. The two inputs may be the same file; only the output must differ.
    if (out.output_path &&
        (ddf::names_one_file(out.output_path, out.first_path) || ddf::names_one_file(out.output_path, out.second_path)))
        return fail(r, "Please use different file names.\n", false);
    // The definition is an input too, and writing the table over it would destroy it.
    if (out.ddf_path && out.output_path && ddf::names_one_file(out.ddf_path, out.output_path))
        return fail(r, "Please use different file names.\n", false);
    return 0;
}

}  // namespace qxdiff
