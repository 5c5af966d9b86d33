// The front end's three operations on the world: remove a file if it exists,
// copy a file keeping its modification time, and run a console tool hidden,
// capturing its two output streams as line lists; and the few directory
// queries and changes that the workflows make between them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cancellation.h"
#include "file_error.h"
#include "run_child.h"
#include "ui.h"

namespace quillory {

// Removes the file at `path`; nothing when there is none. Raises FileError when
// it exists and cannot be removed.
void DeleteFileIfExists(const std::string& path);

// Copies `source` onto `target` and gives the target the source's modification
// time. The copy goes into a new file beside the target that replaces it only
// when complete, so any failure (a missing source included) raises FileError
// and leaves the target exactly as it was.
void CopyFileKeepDate(const std::string& source, const std::string& target);

// Renames `from` to `to`, replacing a file of that name; FileError on failure.
void MoveFileReplacing(const std::string& from, const std::string& to);

// The first half of DeleteFileIfExists for a file that is to be removed
// later: the file at `path` leaves its name for `aside` (in the same
// directory, no file there) and true is returned. False and nothing moved
// when there is no such file, or when it was removed at once instead (a
// read-only file on Windows, which a later removal would fail on). Raises
// FileError as DeleteFileIfExists does when it cannot go.
bool MoveAsideForRemoval(const std::string& path, const std::string& aside);

// Creates or replaces `path` with `bytes`, by way of a new file beside it that
// replaces it only when complete: any failure raises FileError and leaves an
// existing file exactly as it was.
void ReplaceFileContents(const std::string& path, std::string_view bytes);

// Runs command[0] with the arguments command[1..], each passed whole, in the
// current directory, with no standard input; waits for it without a time limit
// and returns everything it wrote to standard output and standard error as
// lines, and how it ended. A program name without a directory is taken from
// the current directory, never from a search path. When the program cannot be
// started the lists stay as passed; nothing is raised. With a `cancel`, its
// Cancel() stops the child as RunChild does (a request to stop, then a kill
// after kStopGrace); what it wrote until then is returned.
ToolExit RunCaptured(const std::vector<std::string>& command, LineList& output, LineList& errors,
                     Cancellation* cancel = nullptr);

bool FileExists(const std::string& path);
// The names (without directory) of the files in `directory` that begin with
// `prefix`; none when it cannot be read.
std::vector<std::string> FilesStartingWith(const std::string& directory, std::string_view prefix);
bool DirectoryExists(const std::string& path);

// True for an existing file the user may not write: the read-only attribute
// on Windows, no write permission for this user elsewhere.
bool IsReadOnlyFile(const std::string& path);

// True when the directory part of `path` is `directory` itself, however either
// is spelled (links, "..", case where the file system ignores it); the file
// itself need not exist. False when the directory part does not exist.
bool LiesInDirectory(const std::string& path, const std::string& directory);

// True when both paths name the same existing file, however spelled.
bool IsSameFile(const std::string& a, const std::string& b);

// Creates `path` with any missing parents; FileError on failure.
void CreateDirectories(const std::string& path);

// Makes `path` the process's current directory; FileError when it fails.
void ChangeDirectory(const std::string& path);

}  // namespace quillory
