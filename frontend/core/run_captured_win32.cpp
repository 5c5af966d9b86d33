// RunCaptured on Windows: CreateProcessA with the program's full path (taken
// from the current directory, never searched), arguments quoted by the C
// runtime's rules, a hidden console of its own, no standard input, and both
// pipes drained side by side (a reader thread takes standard error), and a
// Cancellation that ends the child with TerminateProcess.
#ifdef _WIN32

#include <string>
#include <vector>

#include <windows.h>

#include "function_.h"
#include "text_lines.h"

namespace quillory {

namespace {

// Size of one read from a pipe.
constexpr DWORD kReadChunk = 256;  // bytes

// Quotes one argument so that the C runtime's command-line parser gives it
// back unchanged: backslashes count only before a quote.
std::string quote_argument(const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos)
        return arg;
    std::string quoted = "\"";
    std::size_t i = 0;
    for (;;) {
        std::size_t backslashes = 0;
        while (i < arg.size() && arg[i] == '\\') {
            ++i;
            ++backslashes;
        }
        if (i == arg.size()) {
            quoted.append(backslashes * 2, '\\');  // the closing quote follows
            break;
        }
        if (arg[i] == '"')
            quoted.append(backslashes * 2 + 1, '\\');
        else
            quoted.append(backslashes, '\\');
        quoted.push_back(arg[i]);
        ++i;
    }
    quoted.push_back('"');
    return quoted;
}

// The program name is parsed apart from the arguments (up to the next quote),
// and a Windows file name holds no quote, so plain quotes are enough there.
std::string command_line(const std::vector<std::string>& command)
{
    std::string line = "\"" + command[0] + "\"";
    for (std::size_t k = 1; k < command.size(); ++k)
        line += " " + quote_argument(command[k]);
    return line;
}

// A name without a directory is taken from the current directory; a name
// without an extension gets ".exe", as a search would have added it.
std::string program_path(const std::string& name)
{
    std::string path = name;
    if (name.find_first_of("\\/:") == std::string::npos) {
        char dir[MAX_PATH];
        DWORD length = ::GetCurrentDirectoryA(MAX_PATH, dir);
        if (length > 0 && length < MAX_PATH) {
            path.assign(dir, length);  // length < MAX_PATH: inside dir
            if (path.back() != '\\')
                path += '\\';
            path += name;
        }
    }
    std::size_t base = path.find_last_of("\\/:");
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (base != std::string::npos && dot < base))
        path += ".exe";
    return path;
}

struct Reader {
    HANDLE pipe;
    std::string* sink;
};

// Reads one pipe to its end; a failed read (ERROR_BROKEN_PIPE once the child
// has closed its end) ends the stream.
void read_all(HANDLE pipe, std::string& sink)
{
    char buffer[kReadChunk];
    DWORD got = 0;
    while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        sink.append(buffer, got);  // got <= sizeof buffer
}

// The fallback when no reader thread can be made: takes whatever either pipe
// holds, in turn, until both report their end.
void drain_by_peeking(HANDLE out_pipe, HANDLE err_pipe, std::string& out_bytes, std::string& err_bytes)
{
    HANDLE pipes[2] = {out_pipe, err_pipe};
    std::string* sinks[2] = {&out_bytes, &err_bytes};
    bool open[2] = {true, true};
    char buffer[kReadChunk];
    while (open[0] || open[1]) {
        bool moved = false;
        for (int k = 0; k < 2; ++k) {
            if (!open[k])
                continue;
            DWORD available = 0;
            if (!::PeekNamedPipe(pipes[k], nullptr, 0, nullptr, &available, nullptr)) {
                open[k] = false;  // the child closed its end and nothing is left
                continue;
            }
            if (available == 0)
                continue;
            DWORD got = 0;
            DWORD wanted = available < kReadChunk ? available : kReadChunk;
            if (!::ReadFile(pipes[k], buffer, wanted, &got, nullptr) || got == 0) {
                open[k] = false;
                continue;
            }
            sinks[k]->append(buffer, got);  // got <= wanted <= sizeof buffer
            moved = true;
        }
        if (!moved)
            ::Sleep(1);
    }
}

DWORD WINAPI reader_thread(LPVOID parameter)
{
    Reader* reader = static_cast<Reader*>(parameter);
    read_all(reader->pipe, *reader->sink);
    return 0;
}

void close_if_open(HANDLE& handle)
{
    if (handle != nullptr)
        ::CloseHandle(handle);
    handle = nullptr;
}

// An anonymous pipe whose write end the child inherits; the read end stays
// with us, so the child holds nothing that keeps the pipe open.
bool make_pipe(HANDLE& read_end, HANDLE& write_end)
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!::CreatePipe(&read_end, &write_end, &inherit, 0))
        return false;
    if (!::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0)) {
        close_if_open(read_end);
        close_if_open(write_end);
        return false;
    }
    return true;
}

}  // namespace

ToolExit RunCaptured(const std::vector<std::string>& command, LineList& output, LineList& errors, Cancellation* cancel)
{
    if (cancel != nullptr && cancel->Cancelled())
        return {ToolExit::How::Cancelled, 0};
    if (command.empty() || command[0].empty())
        return {};
    HANDLE out_read = nullptr, out_write = nullptr, err_read = nullptr, err_write = nullptr;
    if (!make_pipe(out_read, out_write))
        return {};
    if (!make_pipe(err_read, err_write)) {
        close_if_open(out_read);
        close_if_open(out_write);
        return {};
    }

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = nullptr;
    startup.hStdOutput = out_write;
    startup.hStdError = err_write;
    PROCESS_INFORMATION process{};
    std::string application = program_path(command[0]);
    std::string line = command_line(command);  // CreateProcessA may write into it
    BOOL started = ::CreateProcessA(application.c_str(), line.data(), nullptr, nullptr, TRUE,
                                    CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &process);
    // Only the child may hold the write ends now, so each pipe reports its end
    // when the child has closed its copy.
    close_if_open(out_write);
    close_if_open(err_write);
    if (!started) {
        close_if_open(out_read);
        close_if_open(err_read);
        return {};
    }
    // The process handle stays open until after Detach, so the process that
    // TerminateProcess reaches is always this child.
    HANDLE child = process.hProcess;
    auto stop = [child] { ::TerminateProcess(child, 1); };
    if (cancel != nullptr && !cancel->Attach(stop))
        stop();

    std::string out_bytes;
    std::string err_bytes;
    Reader err_reader{err_read, &err_bytes};
    HANDLE thread = ::CreateThread(nullptr, 0, reader_thread, &err_reader, 0, nullptr);
    read_all(out_read, out_bytes);
    if (thread != nullptr) {
        ::WaitForSingleObject(thread, INFINITE);
        close_if_open(thread);
    } else {
        // No thread to spare: read standard error afterwards. A child that
        // fills that pipe first would wait on us, so peek at both instead.
        drain_by_peeking(out_read, err_read, out_bytes, err_bytes);
    }
    close_if_open(out_read);
    close_if_open(err_read);
    output = SplitLines(out_bytes);
    errors = SplitLines(err_bytes);

    ::WaitForSingleObject(process.hProcess, INFINITE);
    if (cancel != nullptr)
        cancel->Detach();
    DWORD code = 0;
    bool have_code = ::GetExitCodeProcess(process.hProcess, &code) != 0;
    close_if_open(process.hProcess);
    close_if_open(process.hThread);
    if (cancel != nullptr && cancel->Cancelled())
        return {ToolExit::How::Cancelled, 0};
    if (!have_code)
        return {ToolExit::How::Killed, 0};
    return {ToolExit::How::Exited, static_cast<int>(code)};
}

}  // namespace quillory

#endif  // _WIN32
