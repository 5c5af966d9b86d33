// The lines every converter run prints around its work, as the tests expect
// them to the letter: the banner, the pooler report of a run with the usual
// blocks, qxasm's back-substitution counts and its row-error report; and
// the trailer qxasm writes and the exit status of a failed run.
#pragma once

#include <string>

namespace test_support {

// The pooler report of a run whose definition needs no more than the first
// block.
inline const std::string pooler_line = "Total allocated by pooler: 4198400\n";

// What qxasm writes after the last record.
inline const std::string dat_trailer("\014SafePackage\0", 13);

// A converter's exit status -1 as a process exit status.
inline constexpr int failed_status = 255;

// The banner of "disasm", "asm" or "diff", with the empty line after it.
inline std::string banner_of(const char* program)
{
    return std::string("\nQx ") + program + " 0.98 by Norvik.\n\n";
}

// qxasm's counts of tabs, carriage returns and line feeds put back.
inline std::string back_substitutions(int tabs, int crs, int nls)
{
    return "\nTabs back subst. :  " + std::to_string(tabs) + "\nCRs back subst.  :  " + std::to_string(crs) +
           "\nNLs back subst.  :  " + std::to_string(nls) + "\n\n";
}

// qxasm's report of a row it could not read: the row, the field reached of
// the last one and that field's name.
inline std::string row_error(int row, int field, int last, const std::string& name)
{
    return "Reading row error:\n  row: " + std::to_string(row) + "\n  field: " + std::to_string(field) + " / " +
           std::to_string(last) + " (name: " + name + ")\n\n";
}

}  // namespace test_support
