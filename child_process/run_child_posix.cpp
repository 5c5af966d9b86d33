// Starting and waiting for a child on POSIX systems: posix_spawn with an
// argument vector (no shell, no search path), standard input from the null device, SIGTERM in its
// default state and no signal blocked in the child, both output pipes and a
// wake-up pipe for Cancel served by one poll loop, and every descriptor
// closed before returning. Only this thread signals or reaps the child, so a
// signal never reaches a process id that is no longer ours.
#ifndef _WIN32

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "run_child.h"
#include "run_child_platform.h"

extern char** environ;

namespace quillory {

namespace {

using Clock = std::chrono::steady_clock;

// Size of one read from a pipe.
constexpr std::size_t kReadChunk = 256;  // bytes
// How often a child that has closed its pipes is checked for its end.
constexpr int kExitPollMs = 20;

void close_if_open(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A pipe whose two ends are close-on-exec and above the three standard
// descriptors, so that placing a write end on 1 or 2 in the child can never
// collide with another pipe.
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

// Every descriptor of one run, closed whatever way the run ends.
struct Pipes {
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    int wake[2] = {-1, -1};  // Cancel writes a byte; the poll loop wakes

    ~Pipes()
    {
        for (int* ends : {out, err, wake}) {
            close_if_open(ends[0]);
            close_if_open(ends[1]);
        }
    }
    bool Make()
    {
        if (!make_pipe(out) || !make_pipe(err) || !make_pipe(wake))
            return false;
        // Cancel must never block on a full wake-up pipe, nor the loop on an
        // empty one.
        return ::fcntl(wake[0], F_SETFL, O_NONBLOCK) == 0 && ::fcntl(wake[1], F_SETFL, O_NONBLOCK) == 0;
    }
};

// The caller's environment with `changes` applied.
std::vector<std::string> child_environment(const std::vector<std::string>& changes)
{
    std::vector<std::string> env;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e)
        env.emplace_back(*e);
    for (const std::string& change : changes) {
        std::string name = change.substr(0, change.find('='));
        std::erase_if(env, [&](const std::string& have) {
            return have.size() > name.size() && have[name.size()] == '=' && have.compare(0, name.size(), name) == 0;
        });
        if (change.find('=') != std::string::npos)
            env.push_back(change);
    }
    return env;
}

std::vector<char*> pointers_to(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts the child; returns its id, or -1 when it could not be started.
pid_t spawn(const std::vector<std::string>& command, const ChildOptions& options, int out_write, int err_write)
{
    std::vector<std::string> args = command;
    // posix_spawn, not posix_spawnp: a bare name is a path relative to the
    // caller's current directory, also when the child gets another one.
    if (!options.directory.empty() && args[0].front() != '/') {
        std::error_code ec;
        std::filesystem::path full = std::filesystem::absolute(args[0], ec);
        if (ec)
            return -1;
        args[0] = full.string();
    }
    std::vector<char*> argv = pointers_to(args);
    std::vector<std::string> env_strings;
    std::vector<char*> envp;
    if (!options.environment.empty()) {
        env_strings = child_environment(options.environment);
        envp = pointers_to(env_strings);
    }

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    // Cancel relies on SIGTERM reaching the child's own handler, whatever the
    // caller's thread blocks or ignores.
    sigset_t none;
    sigset_t term;
    sigemptyset(&none);
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    bool ready =
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
        posix_spawn_file_actions_adddup2(&actions, out_write, STDOUT_FILENO) == 0 &&
        posix_spawn_file_actions_adddup2(&actions, err_write, STDERR_FILENO) == 0 &&
        (options.directory.empty() || posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str()) == 0) &&
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
        posix_spawnattr_setsigmask(&attributes, &none) == 0 && posix_spawnattr_setsigdefault(&attributes, &term) == 0;
    pid_t pid = -1;
    if (ready &&
        posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.empty() ? environ : envp.data()) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return ready ? pid : -1;
}

// Stops a cancelled child: SIGTERM at once, SIGKILL once kStopGrace has
// passed and the child is still there.
class Stopper {
public:
    explicit Stopper(pid_t pid) : pid_(pid) {}

    void Request()
    {
        if (requested_)
            return;
        requested_ = true;
        deadline_ = Clock::now() + kStopGrace;
        ::kill(pid_, SIGTERM);
    }
    // Kills the child when its time is up.
    void Check()
    {
        if (requested_ && !killed_ && Clock::now() >= deadline_) {
            killed_ = true;
            ::kill(pid_, SIGKILL);
        }
    }
    // A poll timeout: until the deadline, or `idle` (-1: none) otherwise.
    int TimeoutMs(int idle) const
    {
        if (!requested_ || killed_)
            return idle;
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        int until = left < 0 ? 0 : static_cast<int>(left);
        return idle >= 0 && idle < until ? idle : until;
    }

private:
    pid_t pid_;
    bool requested_ = false;
    bool killed_ = false;
    Clock::time_point deadline_{};
};

// Empties the wake-up pipe; true when Cancel wrote to it.
bool take_wake(int fd)
{
    char bytes[16];
    bool woken = false;
    while (::read(fd, bytes, sizeof bytes) > 0)
        woken = true;
    return woken;
}

// Reads both pipes to their end, whatever the order and amount the child
// writes; a failed read ends that stream. Meanwhile a byte on the wake-up pipe
// starts the stop. Closes both read ends.
void drain(Pipes& pipes, Stopper& stopper, std::string& out, std::string& err)
{
    char buffer[kReadChunk];
    int* ends[2] = {&pipes.out[0], &pipes.err[0]};
    std::string* sinks[2] = {&out, &err};
    while (*ends[0] >= 0 || *ends[1] >= 0) {
        // A negative descriptor is ignored by poll.
        pollfd fds[3] = {{*ends[0], POLLIN, 0}, {*ends[1], POLLIN, 0}, {pipes.wake[0], POLLIN, 0}};
        int ready = ::poll(fds, 3, stopper.TimeoutMs(-1));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0 && fds[2].revents != 0 && take_wake(pipes.wake[0]))
            stopper.Request();
        stopper.Check();
        if (ready <= 0)
            continue;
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
    close_if_open(pipes.out[0]);
    close_if_open(pipes.err[0]);
}

// Waits until the child has ended, without reaping it, so that the stop can
// still reach it: a child may close its pipes long before it ends.
void wait_for_end(pid_t pid, int wake, Stopper& stopper)
{
    for (;;) {
        siginfo_t info{};
        int got = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | WNOHANG);
        if (got == 0 && info.si_pid == pid)
            return;
        if (got < 0 && errno != EINTR)
            return;  // not our child any more: nothing to wait for
        pollfd fd{wake, POLLIN, 0};
        if (::poll(&fd, 1, stopper.TimeoutMs(kExitPollMs)) > 0 && take_wake(wake))
            stopper.Request();
        stopper.Check();
    }
}

}  // namespace

ToolExit StartAndWait(const std::vector<std::string>& command, const ChildOptions& options, std::string& out,
                      std::string& err, Cancellation* cancel)
{
    Pipes pipes;
    if (!pipes.Make())
        return {};

    pid_t pid = spawn(command, options, pipes.out[1], pipes.err[1]);
    // Only the child may hold the write ends now, so each pipe reports its end
    // when the child has closed its copy.
    close_if_open(pipes.out[1]);
    close_if_open(pipes.err[1]);
    if (pid < 0)
        return {};

    Stopper stopper(pid);
    // Cancel only writes to the wake-up pipe, which stays open until Detach.
    int wake_write = pipes.wake[1];
    auto wake = [wake_write] {
        char byte = 1;
        (void)!::write(wake_write, &byte, 1);
    };
    if (cancel != nullptr && !cancel->Attach(wake))
        stopper.Request();

    out.clear();
    err.clear();
    drain(pipes, stopper, out, err);
    wait_for_end(pid, pipes.wake[0], stopper);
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
