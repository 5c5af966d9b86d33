// RunCaptured on POSIX systems: posix_spawn with an argument vector (no shell,
// no search path), both output pipes drained by one poll loop, standard input
// from the null device, every descriptor closed before returning, and a
// Cancellation that ends the child with SIGKILL by its process id.
#ifndef _WIN32

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "function_.h"
#include "text_lines.h"

extern char** environ;

namespace quillory {

namespace {

// Size of one read from a pipe.
constexpr std::size_t kReadChunk = 256;  // bytes

void close_if_open(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A pipe whose two ends are close-on-exec and above the three standard
// descriptors, so that placing the write end on 1 or 2 in the child can never
// collide with the other pipe.
bool make_pipe(int ends[2])
{
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    for (int k = 0; k < 2; ++k) {
        if (ends[k] > STDERR_FILENO)
            continue;
        int moved = ::fcntl(ends[k], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(ends[k]);
        ends[k] = moved;
    }
    if (ends[0] < 0 || ends[1] < 0) {
        close_if_open(ends[0]);
        close_if_open(ends[1]);
        return false;
    }
    return true;
}

// Starts the child; returns its id, or -1 when it could not be started.
pid_t spawn(const std::vector<std::string>& command, int out_write, int err_write)
{
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    pid_t pid = -1;
    bool ready = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
                 posix_spawn_file_actions_adddup2(&actions, out_write, STDOUT_FILENO) == 0 &&
                 posix_spawn_file_actions_adddup2(&actions, err_write, STDERR_FILENO) == 0;
    // posix_spawn, not posix_spawnp: a bare name is a path relative to the
    // current directory, which the caller made the tool's own.
    if (ready && posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return ready ? pid : -1;
}

// Reads both pipes to their end, whatever the order and amount the child
// writes; a failed read ends that stream. Closes both read ends.
void drain(int& out_read, int& err_read, std::string& out_bytes, std::string& err_bytes)
{
    char buffer[kReadChunk];
    while (out_read >= 0 || err_read >= 0) {
        pollfd fds[2] = {{out_read, POLLIN, 0}, {err_read, POLLIN, 0}};  // a negative fd is ignored
        int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        int* ends[2] = {&out_read, &err_read};
        std::string* sinks[2] = {&out_bytes, &err_bytes};
        for (int k = 0; k < 2; ++k) {
            if (*ends[k] < 0 || fds[k].revents == 0)
                continue;
            ssize_t got = ::read(*ends[k], buffer, sizeof buffer);
            if (got > 0) {
                sinks[k]->append(buffer, static_cast<std::size_t>(got));  // got <= sizeof buffer
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                close_if_open(*ends[k]);
            }
        }
    }
    close_if_open(out_read);
    close_if_open(err_read);
}

}  // namespace

ToolExit RunCaptured(const std::vector<std::string>& command, LineList& output, LineList& errors, Cancellation* cancel)
{
    if (cancel != nullptr && cancel->Cancelled())
        return {ToolExit::How::Cancelled, 0};
    if (command.empty() || command[0].empty())
        return {};
    int out_pipe[2] = {-1, -1};
    int err_pipe[2] = {-1, -1};
    if (!make_pipe(out_pipe))
        return {};
    if (!make_pipe(err_pipe)) {
        close_if_open(out_pipe[0]);
        close_if_open(out_pipe[1]);
        return {};
    }

    pid_t pid = spawn(command, out_pipe[1], err_pipe[1]);
    // Only the child may hold the write ends now, so each pipe reports its end
    // when the child has closed its copy.
    close_if_open(out_pipe[1]);
    close_if_open(err_pipe[1]);
    if (pid < 0) {
        close_if_open(out_pipe[0]);
        close_if_open(err_pipe[0]);
        return {};
    }
    // The id stays ours until waitpid reaps the child, so a kill through the
    // Cancellation, which is detached before that, always finds our child.
    auto stop = [pid] { ::kill(pid, SIGKILL); };
    if (cancel != nullptr && !cancel->Attach(stop))
        stop();

    std::string out_bytes;
    std::string err_bytes;
    drain(out_pipe[0], err_pipe[0], out_bytes, err_bytes);
    output = SplitLines(out_bytes);
    errors = SplitLines(err_bytes);

    // Wait for the end without reaping, so that a Cancel until then still
    // reaches the child (it may close its pipes long before it ends).
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    if (cancel != nullptr)
        cancel->Detach();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (cancel != nullptr && cancel->Cancelled())
        return {ToolExit::How::Cancelled, 0};
    if (WIFEXITED(status))
        return {ToolExit::How::Exited, WEXITSTATUS(status)};
    return {ToolExit::How::Killed, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

}  // namespace quillory

#endif  // !_WIN32
