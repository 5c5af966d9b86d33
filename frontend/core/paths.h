// Where the front end keeps its work files and finds its tools, all below the
// directory of its own program file, and the names it derives from the chosen
// file (stem, kind). Directories always end with the platform's separator.
#pragma once

#include <string>
#include <string_view>

#include "ui.h"

namespace quillory {

#ifdef _WIN32
inline constexpr std::string_view kSeparator = "\\";
inline constexpr std::string_view kEncDecProgram = "qxencdec.exe";
#else
inline constexpr std::string_view kSeparator = "/";
inline constexpr std::string_view kEncDecProgram = "qxencdec";
#endif
inline constexpr std::string_view kDisasmProgram = "qxdisasm";
inline constexpr std::string_view kAsmProgram = "qxasm";

// Directory names below the program directory (without separators).
inline constexpr std::string_view kWorkDirName = "temp";
inline constexpr std::string_view kEncDecDirName = "QxEncDec281";
inline constexpr std::string_view kConverterDirName = "Qx Asm & Dis-Asm 0981";

struct Paths {
    std::string program;    // P: directory of the running program file
    std::string work;       // W = P + "temp" + separator
    std::string encdec;     // E = P + "QxEncDec281" + separator
    std::string converter;  // A = P + "Qx Asm & Dis-Asm 0981" + separator
};

// The directory layout below `program_dir` (a separator is added when missing).
Paths MakePaths(std::string program_dir);

// The directory of the running program file, with a final separator.
std::string RunningProgramDirectory();

// "../temp/" (with the platform's separator): the work directory as seen from
// either tool directory.
std::string WorkFromToolDir();

// The file name of a path, without its directory (N of a chosen path F).
std::string FileNameOf(const std::string& path);

// The directory part of a path with its final separator ("" for a bare name).
std::string DirectoryOf(const std::string& path);
// What follows the last "." of a file name, without the dot; "" when none.
std::string ExtensionOf(std::string_view file_name);
// N up to and including its first "."; empty when N holds no dot.
std::string Stem(std::string_view file_name);

// True when the extension of N (from its last dot) is ".ini" or ".int" in any case.
bool IsTextFileName(std::string_view file_name);

// "C5" or "C6" plus the separator, and the edition name shown in the program log.
std::string ChronicleDirectory(Chronicle chronicle);
std::string_view ChronicleEdition(Chronicle chronicle);

}  // namespace quillory
