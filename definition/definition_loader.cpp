// Opens the ddf file (or takes its text), runs scanner, parser and sanity
// check over it, and prints the context line of the step that failed.
#include "definition_loader.h"

#include <cstdio>
#include <memory>

#include "ddf_parser.h"
#include "ddf_scanner.h"
#include "field_table.h"
#include "file_system.h"
#include "run.h"
#include "sanity_check.h"

namespace ddf {

namespace {

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Parses what the scanner was handed and checks the table.
int parse_and_check(run& r, scanner_state& sc, const char* path)
{
    int parsed = parse_definition(r, sc);
    scanner_finish(sc);
    if (parsed > 0) {
        msg(r, "An error occured during parsing - please check ddf file '%s'\n", path);
        return -1;
    }
    if (sanity_check(r) != 0) {
        msg(r, "Sanity check failed (check ddf file '%s').\n", path);
        return -1;
    }
    return 0;
}

}  // namespace

int load_definition(run& r, const char* path, bool text_mode)
{
    clear_field_table(r.field_table);
    std::unique_ptr<std::FILE, file_closer> file(platform::open_stream(path, text_mode ? "r" : "rb"));
    if (!file) {
        msg(r, "Cannot open definition file '%s'.\n", path);
        return -1;
    }
    scanner_state sc;
    scanner_start(r, sc, file.get());
    return parse_and_check(r, sc, path);
}

int load_definition_text(run& r, std::string_view text, const char* path)
{
    clear_field_table(r.field_table);
    scanner_state sc;
    scanner_start(r, sc, text);
    return parse_and_check(r, sc, path);
}

}  // namespace ddf
