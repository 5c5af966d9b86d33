// Temporary files removed when the process is interrupted: on SIGINT,
// SIGTERM, SIGHUP and SIGXFSZ (on Windows: Ctrl-C, Ctrl-Break, closing the
// console) the watched files are unlinked, then the process ends as the
// signal would have ended it. A signal the process ignores stays ignored.
#pragma once

#if !defined(_WIN32)
#include <csignal>
#endif

namespace platform {

// Files watched at once (an output and an export at most, with room).
inline constexpr int max_watched_files = 4;

// Removes path if an interrupt ends the process before unwatch_temp_file.
// path must stay valid and unchanged until then: the handler reads it as it
// is, without allocating. Installs the handlers where the signal is in its
// default state. 0, or -1 when every slot is taken (nothing is watched).
int watch_temp_file(const char* path);
void unwatch_temp_file(const char* path);

// Holds the interrupts back in its scope (they arrive when it ends), so that
// a file created in it is watched before any interrupt can end the process.
// Nothing on Windows, whose console handler runs on a thread of its own.
class interrupts_held {
public:
    interrupts_held();
    ~interrupts_held();
    interrupts_held(const interrupts_held&) = delete;
    interrupts_held& operator=(const interrupts_held&) = delete;

#if !defined(_WIN32)
private:
    sigset_t saved_;  // the signal mask before
#endif
};

}  // namespace platform
