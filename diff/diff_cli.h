// qxdiff's command line: compare (OLD NEW, output by -o or on standard
// output) or apply (-a CHANGES BASE OUT), with the options both share.
#pragma once

namespace ddf {
struct run;
}  // namespace ddf

namespace qxdiff {

struct diff_command {
    bool apply = false;                 // -a
    bool help = false;                  // -h
    const char* ddf_path = nullptr;     // -d: compare cells by value
    const char* key_column = nullptr;   // -k: nullptr for the first column
    const char* output_path = nullptr;  // -o, or apply's third file name
    bool with_tolerance = false;        // -t given
    double tolerance = 0.0;
    const char* first_path = nullptr;   // OLD, or CHANGES
    const char* second_path = nullptr;  // NEW, or BASE
};

// Parses argv; options may stand anywhere, a repeated option keeps its last
// value. On failure prints the message (and the usage text where it helps)
// and returns -1.
int parse_diff_command(ddf::run& r, int argc, char** argv, diff_command& out);

}  // namespace qxdiff
