// Starting and waiting for a child on Windows: CreateProcessW with the
// program's full path (taken from the current directory, never searched),
// the command line and working
// directory as UTF-16, no standard input, its console window hidden, and both
// pipes drained by a reader thread each while this thread waits for the
// child's end or for Cancel. A cancelled child gets a Ctrl-Break first (it is
// started as a process group of its own), TerminateProcess after kStopGrace.
#ifdef _WIN32

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include "command_line.h"
#include "run_child.h"
#include "run_child_platform.h"

namespace quillory {

namespace {

// Size of one read from a pipe.
constexpr DWORD kReadChunk = 256;  // bytes
// How long the reads of a cancelled child's pipes may go on after its end,
// and how often a read that still waits is cancelled then.
constexpr DWORD kReaderGraceMs = 500;
constexpr DWORD kReaderRetryMs = 50;

void close_if_open(HANDLE& handle)
{
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(handle);
    handle = nullptr;
}

// UTF-8 to UTF-16; false when the text is not UTF-8.
bool widen(std::string_view text, std::wstring& wide)
{
    wide.clear();
    if (text.empty())
        return true;
    if (text.size() > 0x7fffffff)
        return false;
    int length = static_cast<int>(text.size());
    int needed = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (needed <= 0)
        return false;
    wide.resize(static_cast<std::size_t>(needed));
    return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), needed) == needed;
}

// The program's full path: a name without a directory is taken from the
// current directory, another relative name is made full against it (the
// child may get another working directory), and a name without an extension
// gets ".exe", as a search would have added it.
bool program_path(const std::string& name, std::wstring& path)
{
    std::wstring wide;
    if (!widen(name, wide))
        return false;
    DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return false;
    path.resize(needed);
    DWORD length = ::GetFullPathNameW(wide.c_str(), needed, path.data(), nullptr);
    if (length == 0 || length >= needed)
        return false;
    path.resize(length);  // length < needed: inside path
    std::size_t base = path.find_last_of(L"\\/:");
    std::size_t dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || (base != std::wstring::npos && dot < base))
        path += L".exe";
    return true;
}

bool same_name(std::wstring_view entry, std::wstring_view name)
{
    return entry.size() > name.size() && entry[name.size()] == L'=' &&
           ::CompareStringOrdinal(entry.data(), static_cast<int>(name.size()), name.data(),
                                  static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

// The caller's environment with `changes` applied, as a UTF-16 environment
// block (entries ended by NUL, an empty entry at the end).
bool child_environment(const std::vector<std::string>& changes, std::wstring& block)
{
    std::vector<std::wstring> env;
    if (wchar_t* strings = ::GetEnvironmentStringsW()) {
        for (const wchar_t* e = strings; *e != L'\0'; e += std::wcslen(e) + 1)
            env.emplace_back(e);
        ::FreeEnvironmentStringsW(strings);
    }
    for (const std::string& change : changes) {
        std::wstring wide;
        if (!widen(change, wide))
            return false;
        std::wstring name = wide.substr(0, wide.find(L'='));
        std::erase_if(env, [&](const std::wstring& have) { return same_name(have, name); });
        if (wide.find(L'=') != std::wstring::npos)
            env.push_back(wide);
    }
    block.clear();
    for (const std::wstring& e : env) {
        block += e;
        block.push_back(L'\0');
    }
    block.push_back(L'\0');
    return true;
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

struct Reader {
    HANDLE pipe;
    std::string* sink;
};

// Reads one pipe to its end; a failed read (ERROR_BROKEN_PIPE once the child
// has closed its end) ends the stream.
DWORD WINAPI read_all(LPVOID parameter)
{
    Reader* reader = static_cast<Reader*>(parameter);
    char buffer[kReadChunk];
    DWORD got = 0;
    while (::ReadFile(reader->pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        reader->sink->append(buffer, got);  // got <= sizeof buffer
    return 0;
}

// Takes whatever the pipe holds now without waiting; false once it has ended.
bool read_available(HANDLE pipe, std::string& sink)
{
    char buffer[kReadChunk];
    for (;;) {
        DWORD available = 0;
        if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr))
            return false;  // the child closed its end and nothing is left
        if (available == 0)
            return true;
        DWORD got = 0;
        DWORD wanted = available < kReadChunk ? available : kReadChunk;
        if (!::ReadFile(pipe, buffer, wanted, &got, nullptr) || got == 0)
            return false;
        sink.append(buffer, got);  // got <= wanted <= sizeof buffer
    }
}

// Whether this process has a console that a child can share.
bool have_console()
{
    DWORD process = 0;
    return ::GetConsoleProcessList(&process, 1) != 0;
}

BOOL WINAPI ignore_break(DWORD event)
{
    return event == CTRL_BREAK_EVENT || event == CTRL_C_EVENT;
}

// Sends Ctrl-Break to the child's process group; false when it could not be
// sent (some systems deliver no console events at all: Wine 8 does not). A
// console event reaches only processes on the sender's console: a child that
// shares ours gets it at once; for a child on a console of its own (the window
// has none), this process joins that console for the moment of sending.
bool send_break(DWORD child, bool shares_console)
{
    if (shares_console)
        return ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, child) != 0;
    // A process is on one console at a time; two runs stopping at once take
    // turns. Process-wide by nature, hence the one static.
    static std::mutex console_turn;
    std::lock_guard<std::mutex> lock(console_turn);
    if (have_console())
        return false;  // a console came since the start: the child is not on it
    // Never FreeConsole first: under Wine a process without a console still
    // holds a handle that makes AttachConsole fail, and joining the child's
    // console there anyway can keep its console host, which holds our pipes'
    // write ends, alive after the child.
    if (!::AttachConsole(child))
        return false;
    // The event goes to the child's group only; should it reach us anyway, it
    // must not end this process.
    ::SetConsoleCtrlHandler(ignore_break, TRUE);
    bool sent = ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, child) != 0;
    ::FreeConsole();
    ::SetConsoleCtrlHandler(ignore_break, FALSE);
    return sent;
}

// Stops a cancelled child: Ctrl-Break at once, TerminateProcess once
// kStopGrace has passed and the child is still there, or at once when no
// Ctrl-Break could be sent (nothing would come of waiting).
class Stopper {
public:
    Stopper(const PROCESS_INFORMATION& process, bool shares_console)
        : process_(process), shares_console_(shares_console)
    {
    }

    void Request()
    {
        if (requested_)
            return;
        requested_ = true;
        deadline_ = ::GetTickCount64();
        if (send_break(process_.dwProcessId, shares_console_))
            deadline_ += static_cast<ULONGLONG>(kStopGrace.count());
        Check();
    }
    void Check()
    {
        if (requested_ && !killed_ && ::GetTickCount64() >= deadline_) {
            killed_ = true;
            ::TerminateProcess(process_.hProcess, 1);
        }
    }
    bool Requested() const { return requested_; }
    // A wait timeout: until the deadline, or `idle` otherwise.
    DWORD TimeoutMs(DWORD idle) const
    {
        if (!requested_ || killed_)
            return idle;
        ULONGLONG now = ::GetTickCount64();
        DWORD until = now >= deadline_ ? 0 : static_cast<DWORD>(deadline_ - now);
        return idle < until ? idle : until;
    }

private:
    const PROCESS_INFORMATION& process_;
    bool shares_console_;
    bool requested_ = false;
    bool killed_ = false;
    ULONGLONG deadline_ = 0;
};

// Waits for the child's end; Cancel (the event) starts the stop meanwhile.
void wait_for_end(HANDLE process, HANDLE cancelled, Stopper& stopper)
{
    for (;;) {
        HANDLE waits[2] = {process, cancelled};
        DWORD count = stopper.Requested() ? 1 : 2;
        DWORD got = ::WaitForMultipleObjects(count, waits, FALSE, stopper.TimeoutMs(INFINITE));
        if (got == WAIT_OBJECT_0)
            return;
        if (got == WAIT_OBJECT_0 + 1) {
            stopper.Request();
        } else if (got == WAIT_TIMEOUT) {
            stopper.Check();
        } else {
            ::WaitForSingleObject(process, INFINITE);
            return;
        }
    }
}

// The fallback when a reader thread cannot be made: takes whatever each of
// `readers` holds, in turn, and serves Cancel, until every pipe reports its
// end.
void drain_by_peeking(std::vector<Reader> readers, HANDLE cancelled, Stopper& stopper)
{
    while (!readers.empty()) {
        bool moved = false;
        for (std::size_t k = 0; k < readers.size();) {
            std::size_t before = readers[k].sink->size();
            bool open = read_available(readers[k].pipe, *readers[k].sink);
            moved = moved || readers[k].sink->size() != before;
            if (open)
                ++k;
            else
                readers.erase(readers.begin() + static_cast<std::ptrdiff_t>(k));
        }
        if (::WaitForSingleObject(cancelled, 0) == WAIT_OBJECT_0)
            stopper.Request();
        stopper.Check();
        if (!moved)
            ::Sleep(1);
    }
}

// Waits for a reader thread to reach the end of its pipe. A cancelled child
// has ended by now, but whatever else holds its pipe's write end (a process
// it started, its console host) would keep the read waiting: after
// kReaderGrace its read is cancelled, as often as it takes.
void join_reader(HANDLE reader, bool cancelled)
{
    if (!cancelled) {
        ::WaitForSingleObject(reader, INFINITE);
        return;
    }
    DWORD wait = kReaderGraceMs;
    while (::WaitForSingleObject(reader, wait) == WAIT_TIMEOUT) {
        ::CancelSynchronousIo(reader);
        wait = kReaderRetryMs;
    }
}

struct Handles {
    HANDLE out_read = nullptr, out_write = nullptr, err_read = nullptr, err_write = nullptr;
    HANDLE cancelled = nullptr;  // set by Cancel
    HANDLE readers[2] = {nullptr, nullptr};
    PROCESS_INFORMATION process{};

    ~Handles()
    {
        for (HANDLE* h : {&out_read, &out_write, &err_read, &err_write, &cancelled, &readers[0], &readers[1],
                          &process.hProcess, &process.hThread})
            close_if_open(*h);
    }
};

}  // namespace

ToolExit StartAndWait(const std::vector<std::string>& command, const ChildOptions& options, std::string& out,
                      std::string& err, Cancellation* cancel)
{
    std::wstring application, line, directory, environment;
    if (!program_path(command[0], application) || !widen(WindowsCommandLine(command), line) ||
        !widen(options.directory, directory) ||
        (!options.environment.empty() && !child_environment(options.environment, environment)))
        return {};

    Handles h;
    if (!make_pipe(h.out_read, h.out_write) || !make_pipe(h.err_read, h.err_write))
        return {};
    h.cancelled = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (h.cancelled == nullptr)
        return {};

    // A child on our console needs no console of its own (none is made, no
    // window shown); the window has no console, so its child gets a hidden one.
    bool shares_console = have_console();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = nullptr;
    startup.hStdOutput = h.out_write;
    startup.hStdError = h.err_write;
    DWORD flags = CREATE_NEW_PROCESS_GROUP | NORMAL_PRIORITY_CLASS | CREATE_UNICODE_ENVIRONMENT;
    if (!shares_console)
        flags |= CREATE_NEW_CONSOLE;
    line.push_back(L'\0');  // CreateProcessW may write into the line
    BOOL started = ::CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, flags,
                                    environment.empty() ? nullptr : environment.data(),
                                    directory.empty() ? nullptr : directory.c_str(), &startup, &h.process);
    // Only the child may hold the write ends now, so each pipe reports its end
    // when the child has closed its copy.
    close_if_open(h.out_write);
    close_if_open(h.err_write);
    if (!started)
        return {};

    Stopper stopper(h.process, shares_console);
    // Cancel only sets the event, which stays open until after Detach.
    HANDLE event = h.cancelled;
    if (cancel != nullptr && !cancel->Attach([event] { ::SetEvent(event); }))
        stopper.Request();

    out.clear();
    err.clear();
    Reader out_reader{h.out_read, &out};
    Reader err_reader{h.err_read, &err};
    h.readers[0] = ::CreateThread(nullptr, 0, read_all, &out_reader, 0, nullptr);
    h.readers[1] = h.readers[0] == nullptr ? nullptr : ::CreateThread(nullptr, 0, read_all, &err_reader, 0, nullptr);
    if (h.readers[1] == nullptr) {
        // No thread to spare for a pipe: a child that fills one pipe while we
        // wait on the other would wait on us, so peek at those instead.
        std::vector<Reader> left{err_reader};
        if (h.readers[0] == nullptr)
            left.insert(left.begin(), out_reader);
        drain_by_peeking(left, h.cancelled, stopper);
    }
    wait_for_end(h.process.hProcess, h.cancelled, stopper);
    for (HANDLE reader : h.readers) {
        if (reader != nullptr)
            join_reader(reader, stopper.Requested());
    }
    if (cancel != nullptr)
        cancel->Detach();
    DWORD code = 0;
    bool have_code = ::GetExitCodeProcess(h.process.hProcess, &code) != 0;
    if (cancel != nullptr && cancel->Cancelled())
        return {ToolExit::How::Cancelled, 0};
    if (!have_code)
        return {ToolExit::How::Killed, 0};
    return {ToolExit::How::Exited, static_cast<int>(code)};
}

}  // namespace quillory

#endif  // _WIN32
