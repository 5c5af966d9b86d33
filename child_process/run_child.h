// Runs a program as a child process and captures what it writes: the one
// runner that the front end's tool steps, the test support and the fuzz
// targets share. No shell and no search path; no standard input; both output
// streams drained side by side to their end; a Cancellation asks the child to
// stop (SIGTERM, or a console Ctrl-Break on Windows) and ends it for good when
// it is still running kStopGrace later.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "cancellation.h"

namespace quillory {

// How a child run ended.
struct ToolExit {
    enum class How {
        NotStarted,  // the program could not be started
        Exited,      // it ended by itself; `status` is its exit status
        Killed,      // a signal ended it; `status` is the signal number
        Cancelled,   // Cancellation::Cancel ended it, or came before it started
    };
    How how = How::NotStarted;
    int status = 0;

    bool Succeeded() const { return how == How::Exited && status == 0; }
};

// How long a cancelled child has to end by itself (and remove its temporary
// files) before it is killed.
inline constexpr std::chrono::milliseconds kStopGrace{2000};

struct ChildOptions {
    // The child's working directory; empty: the caller's current directory.
    std::string directory;
    // Changes to the caller's environment: "NAME=value" sets NAME, a bare
    // "NAME" removes it (on Windows names compare without case).
    std::vector<std::string> environment;
};

// Runs command[0] with the arguments command[1..], each passed whole (on
// Windows as UTF-16, from UTF-8, quoted by WindowsCommandLine; the working
// directory too). A program name without a directory is taken from the
// caller's current directory, never from a search path; on Windows a name
// without an extension gets ".exe". Waits for the child without a time limit
// and puts the bytes it wrote to standard output and standard error into
// `out` and `err`, unchanged. When the program cannot be started, `out` and
// `err` stay as passed and the result is NotStarted. With a `cancel`, its
// Cancel() stops the child as described above; what it wrote until then is
// kept and the result is Cancelled.
ToolExit RunChild(const std::vector<std::string>& command, const ChildOptions& options, std::string& out,
                  std::string& err, Cancellation* cancel = nullptr);

}  // namespace quillory
