// The check runs qxasm as the save does (from the converter folder, work files
// named from there), but with scratch names of its own so that it never
// touches a file of a save or an open.
#include "check_table.h"

#include "function_.h"
#include "text_lines.h"

namespace quillory {

namespace {

// `write_table` writes the table to the path it is given.
template <typename WriteTable>
TableCheck CheckWritten(const Paths& paths, const std::string& stem, WriteTable&& write_table)
{
    const std::string definition = "new-" + stem + "ddf";
    const std::string table = "check-" + stem + "txt";
    const std::string assembled = "check-" + stem + "dat";
    TableCheck check;
    if (!FileExists(paths.work + definition)) {
        check.result = TableCheck::Result::NoDefinition;
        return check;
    }
    DeleteFileIfExists(paths.work + assembled);
    write_table(paths.work + table);
    ChangeDirectory(paths.converter);
    LineList errors;
    RunCaptured({std::string(kAsmProgram), "-d", WorkFromToolDir() + definition, WorkFromToolDir() + table,
                 WorkFromToolDir() + assembled},
                check.output, errors);
    check.error = FindRowError(check.output);
    if (check.error)
        check.result = TableCheck::Result::RowError;
    else if (FileExists(paths.work + assembled))
        check.result = TableCheck::Result::Ok;
    DeleteFileIfExists(paths.work + table);
    DeleteFileIfExists(paths.work + assembled);
    return check;
}

}  // namespace

TableCheck CheckTable(const Paths& paths, const std::string& stem, const LineList& lines)
{
    return CheckWritten(paths, stem, [&lines](const std::string& path) { WriteTextLines(path, lines); });
}

TableCheck CheckTable(const Paths& paths, const std::string& stem, const TextBlocks& blocks,
                      const std::function<void()>& read)
{
    return CheckWritten(paths, stem, [&](const std::string& path) {
        WriteBlockLines(path, blocks);
        if (read)
            read();
    });
}

}  // namespace quillory
