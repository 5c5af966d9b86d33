// The one way the converters write a file they may replace (the table, the
// DAT file, the export): into a temporary file beside the file that the path
// reaches through its links, flushed to the disk, then renamed onto it with
// the replaced file's mode and owner, so the old file stays until the new one
// is complete and an interrupt leaves no temporary file. An existing device,
// FIFO or socket is written into directly and never renamed over.
// Nothing here prints but the line about a directory that refuses the
// temporary file, the same for every output; callers name the user's path in
// their own messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "file_system.h"

#include "messages.h"

namespace ddf {

class output_writer {
public:
    output_writer() = default;
    ~output_writer();  // discards what was not committed
    output_writer(const output_writer&) = delete;
    output_writer& operator=(const output_writer&) = delete;

    // Prepares to write path: refuses an empty path, a directory and a file
    // this process may not write, then creates the temporary file (named
    // temp_prefix and six random characters) beside the link-resolved
    // target, or opens an existing non-regular file. 0, or -1 with errno.
    int open(const char* path, const char* temp_prefix);

    // After open failed: the errno with which the target's directory refused
    // the temporary file (it is missing, or may not be written), else 0.
    int directory_error() const { return directory_error_; }
    // The target's directory, as a name to show.
    std::string directory() const { return platform::directory_name(target_); }

    // The output is an existing non-regular file, written in place: there is
    // no temporary file, nothing to take back, and no seeking on a FIFO.
    bool direct() const { return direct_; }

    // Writes all of data; callers hand it large blocks. 0, or -1 with errno
    // (then every later call fails too).
    int write(std::string_view data);
    // Overwrites bytes already written, at offset. 0, or -1 with errno.
    int write_at(std::uint64_t offset, std::string_view data);

    // Flushes the file to the disk and closes it. 0, or -1 with errno; the
    // temporary file is then gone.
    int finish();
    // finish(), if not done yet, then renames the temporary file onto the
    // target and flushes its directory. 0, or -1 with errno; after -1 the
    // temporary file is gone and the target is as it was.
    int commit();
    // Closes and removes the temporary file, if any; the target is untouched.
    void discard();

private:
    int fail();

    int fd_ = -1;
    bool direct_ = false;
    bool finished_ = false;
    int directory_error_ = 0;
    // Bytes written by write(), and how far their writeback has been started:
    // in steps that hold whole pages of every page size in use.
    static constexpr std::uint64_t writeback_step = 64 * 1024;
    std::uint64_t written_ = 0;
    std::uint64_t started_ = 0;
    std::string target_;     // the path with its links resolved
    std::string temp_path_;  // watched for interrupts while not empty
    platform::file_facts replaced_;
};

// Whether path, its links followed, is a regular file that this process may
// write and that holds exactly bytes. It is then flushed to the disk with its
// directory, so that it stands as a commit of the same bytes would leave it,
// and the caller may keep it instead of writing it again: rewriting a small
// file costs its flushes and the freeing of the old file's blocks.
bool holds_already(const char* path, std::string_view bytes);

// After w.open failed: when its directory refused the temporary file, prints
// "Cannot create a file in directory '%s' (%s).\n" with the system's reason.
void print_directory_error(message_sink& m, const output_writer& w);

// Both converters' outputs open and report through these, so the object that
// opens the output prints its failure, in the same words.
// w.open(path, temp_prefix); on failure prints the directory's refusal when
// that was the cause, then "Cannot open <what> '<path>'.\n". 0 or -1.
int open_output(message_sink& m, output_writer& w, const char* path, const char* temp_prefix, const char* what);
// Prints "Cannot <verb> <what> '<path>' (<the system's reason for error>).\n".
void print_output_error(message_sink& m, const char* verb, const char* what, const std::string& path, int error);

}  // namespace ddf
