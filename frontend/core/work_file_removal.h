// Work files that a command is done with leave their names at once and their
// space later, on a thread of their own: removing a table's large files
// (their cached pages freed) takes about a second at 1 GB, which the window
// need not wait for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillory {

// The prefix of a work file's name while it waits to be removed.
inline constexpr std::string_view kRemovalPrefix = ".removing-";

// Gives each of `names` (files in `work_dir`, which ends with a separator)
// its waiting name, in order, then removes those files on a thread. `moved`
// counts the names that are gone. A file that cannot leave its name raises
// FileError as DeleteFileIfExists does, after the ones before it were handed
// on. Files still waiting from an earlier call are removed first, here (a
// failure to remove one raises its FileError before any name is touched).
void RemoveWorkFilesLater(const std::string& work_dir, const std::vector<std::string>& names, std::size_t& moved);

// Waits until the files handed to RemoveWorkFilesLater are removed, or
// their removal failed (they are then tried again by its next call).
void WaitForWorkFileRemoval();

}  // namespace quillory
