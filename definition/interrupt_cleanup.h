// Temporary files removed when the process is interrupted: on SIGINT,
// SIGTERM, SIGHUP and SIGXFSZ (on Windows: Ctrl-C, Ctrl-Break, closing the
// console) the watched files are unlinked, then the process ends as the
// signal would have ended it. A signal the process ignores stays ignored.
#pragma once

namespace platform {

// Files watched at once (an output and an export at most, with room).
inline constexpr int max_watched_files = 4;

// Removes path if an interrupt ends the process before unwatch_temp_file.
// path must stay valid and unchanged until then: the handler reads it as it
// is, without allocating. Installs the handlers where the signal is in its
// default state. 0, or -1 when every slot is taken (nothing is watched).
int watch_temp_file(const char* path);
void unwatch_temp_file(const char* path);

}  // namespace platform
