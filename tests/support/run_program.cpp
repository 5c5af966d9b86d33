// Child-process runner for end-to-end tests: fork, exec without a shell, and
// drain the child's standard output and standard error side by side with poll.
#include "run_program.h"

#ifndef _WIN32  // the Windows runner is run_program_win32.cpp
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;
#endif

namespace test_support {

#ifndef _WIN32
namespace {

constexpr std::size_t read_chunk = 65536;  // bytes read from a pipe at a time

// Builds the child's environment: the caller's, with extra_env applied.
std::vector<std::string> child_environment(const std::vector<std::string>& extra_env)
{
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e)
        env.emplace_back(*e);
    for (const std::string& entry : extra_env) {
        std::string name = entry.substr(0, entry.find('='));
        std::erase_if(env, [&](const std::string& have) {
            return have.compare(0, name.size(), name) == 0 && have.size() > name.size() && have[name.size()] == '=';
        });
        if (entry.find('=') != std::string::npos)
            env.push_back(entry);
    }
    return env;
}

std::vector<char*> pointers_to(std::vector<std::string>& strings)
{
    std::vector<char*> p;
    for (std::string& s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Child side: only async-signal-safe calls between fork and exec.
[[noreturn]] void exec_child(const char* path, char* const* argv, char* const* envp, const char* cwd, int out_fd,
                             int err_fd)
{
    int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd >= 0)
        dup2(null_fd, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    if (cwd && chdir(cwd) != 0) {
        static const char text[] = "run_program: cannot change directory\n";
        (void)!write(2, text, sizeof text - 1);
        _exit(127);
    }
    execve(path, argv, envp);
    static const char text[] = "run_program: cannot execute program\n";
    (void)!write(2, text, sizeof text - 1);
    _exit(127);
}

// Reads both pipes until both report end of file.
void drain(int out_fd, int err_fd, program_result& result)
{
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = 2;
    char buffer[read_chunk];
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    for (pollfd& p : fds)
        if (p.fd >= 0)
            close(p.fd);
}

}  // namespace

program_result run_program(const std::string& path, const std::vector<std::string>& args, const std::string& cwd,
                           const std::vector<std::string>& extra_env)
{
    program_result result;
    std::vector<std::string> argv_strings;
    argv_strings.push_back(path);
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<std::string> env_strings = child_environment(extra_env);
    std::vector<char*> argv = pointers_to(argv_strings);
    std::vector<char*> envp = pointers_to(env_strings);

    int out_pipe[2], err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0) {
        result.err = "run_program: pipe failed\n";
        return result;
    }
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        result.err = "run_program: pipe failed\n";
        return result;
    }
    pid_t pid = fork();
    if (pid == 0)
        exec_child(path.c_str(), argv.data(), envp.data(), cwd.empty() ? nullptr : cwd.c_str(), out_pipe[1],
                   err_pipe[1]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (pid < 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        result.err = "run_program: fork failed\n";
        return result;
    }
    drain(out_pipe[0], err_pipe[0], result);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.exit_code = -1;
        result.term_signal = WTERMSIG(status);
    }
    return result;
}
#endif  // !_WIN32

const char* qxdisasm_path()
{
    return QXDISASM_PATH;
}

const char* qxasm_path()
{
    return QXASM_PATH;
}

const char* qxdiff_path()
{
    return QXDIFF_PATH;
}

}  // namespace test_support
