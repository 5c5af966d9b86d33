// The output text table through the library's output writer: replaced only
// when the whole conversion succeeded; on failure the temporary file is
// removed and a file at the output path stays as it was. Messages always
// name the output path, never the temporary one.
#pragma once

#include <string>
#include <string_view>

#include "output_writer.h"

namespace disasm {

class output_file {
public:
    output_file() = default;
    ~output_file();  // discards an uncommitted file
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;

    // Creates the temporary file. Returns 0, or -1 after
    // "Cannot open output file '%s'.\n".
    int open(ddf::message_sink& m, const char* path);
    // Collects the table in *sink instead of a file, which the caller keeps
    // only after commit succeeded; nothing can fail.
    void open_memory(std::string* sink);

    // Writes all of data. Returns 0, or -1 after a message (full disk, ...).
    int write(std::string_view data);

    // Closes the file and renames it onto the output path. Returns 0, or -1
    // after a message; the temporary file is then gone.
    int commit();

    // Closes and removes the temporary file, if any.
    void discard();

private:
    void write_failed();

    ddf::message_sink* messages_ = nullptr;  // the run's, from open on
    ddf::output_writer writer_;
    std::string path_;
    std::string* memory_ = nullptr;
};

}  // namespace disasm
