// The two converters as the file-safety tests drive them: each with a small
// definition, an input it converts and the exact output that gives, its
// banner and usage text, so one table of cases runs against both programs.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "converter_lines.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace file_safety {

using test_support::pooler_line;

// Whether these tests run on Windows, for a case that holds on one kind of
// system only.
#ifdef _WIN32
inline constexpr bool windows_host = true;
#else
inline constexpr bool windows_host = false;
#endif
inline const char* const id_ddf = "{\n UINT id;\n}\n";
inline const std::string dat_of_3 = std::string("\x01\0\0\0\x03\0\0\0", 8);  // one record, id 3
inline const std::string table_of_3 = "id\n3\n";
using test_support::dat_trailer;

struct converter {
    const char* name;
    const char* (*path)();
    std::string banner;
    std::string usage;
    const char* input;  // file names in the scratch directory
    std::string input_bytes;
    const char* output;
    std::string output_bytes;  // what a successful run writes
    const char* temp_prefix;   // of its temporary files
};

inline std::vector<converter> converters()
{
    return {
        {"qxdisasm", test_support::qxdisasm_path, "\nQx disasm 0.98 by Norvik.\n\n",
         "qxdisasm <-d ddf_file> [-e <file>] [-q] input_file output_file\n\n"
         "-d <file>   : DAT definition file\n-e <file>   : export ddf file\n-q          : don't output header\n\n",
         "in.dat", dat_of_3, "out.txt", table_of_3, ".qxdisasm-"},
        {"qxasm", test_support::qxasm_path, "\nQx asm 0.98 by Norvik.\n\n",
         "qxasm <-d ddf_file> [-q] input_file output_file\n\n-d <file>   : DAT definition file\n"
         "-q          : assume no header\n\n",
         "in.txt", table_of_3, "out.dat", dat_of_3 + dat_trailer, ".qxasm-"},
    };
}

// The names in a directory, sorted, so a leftover temporary file shows.
inline std::vector<std::string> names_in(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs c in dir with args (file names relative to dir).
inline test_support::program_result run(const converter& c, const test_support::scratch_dir& dir,
                                        const std::vector<std::string>& args)
{
    return test_support::run_program(c.path(), args, dir.path());
}

}  // namespace file_safety
