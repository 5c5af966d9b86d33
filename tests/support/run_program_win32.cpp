// Child-process runner for end-to-end tests on Windows: CreateProcessW with a
// command line quoted so that each argument arrives whole (the UTF-8 strings
// of the tests as UTF-16, so any letter reaches the child), both output
// pipes drained by one thread each, results reported as the POSIX runner does.
#ifdef _WIN32

#include <windows.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <thread>

#include "run_program.h"

namespace test_support {

namespace {

constexpr DWORD read_chunk = 65536;  // bytes read from a pipe at a time

// Quotes one argument by the rules the C runtime uses to split a command line
// into argv: backslashes are literal unless they precede a double quote, so a
// run of them before a quote (or before the closing quote) is doubled.
void append_quoted(std::string& line, const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
        line += arg;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"')
            line.append(2 * backslashes + 1, '\\');
        else
            line.append(backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, '\\');
    line += '"';
}

// UTF-8 to UTF-16 with the system's own conversion, not the converters'.
std::wstring widen(const std::string& s)
{
    if (s.empty())
        return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

bool same_name(const std::string& entry, const std::string& name)
{
    return entry.size() > name.size() && entry[name.size()] == '=' &&
           _strnicmp(entry.c_str(), name.c_str(), name.size()) == 0;
}

// The caller's environment with extra_env applied, as a Windows environment
// block (NUL-separated entries, an empty entry at the end). Names compare
// without case, as Windows treats them.
std::string child_environment(const std::vector<std::string>& extra_env)
{
    std::vector<std::string> env;
    if (char* block = GetEnvironmentStringsA()) {
        for (const char* e = block; *e; e += std::strlen(e) + 1)
            env.emplace_back(e);
        FreeEnvironmentStringsA(block);
    }
    for (const std::string& entry : extra_env) {
        std::string name = entry.substr(0, entry.find('='));
        std::erase_if(env, [&](const std::string& have) { return same_name(have, name); });
        if (entry.find('=') != std::string::npos)
            env.push_back(entry);
    }
    std::string block;
    for (const std::string& e : env) {
        block += e;
        block += '\0';
    }
    block += '\0';
    return block;
}

// Reads a pipe to its end; a failed read (the writer gone) ends it too.
void drain(HANDLE pipe, std::string& sink)
{
    char buffer[read_chunk];
    DWORD n = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0)
        sink.append(buffer, n);
}

// The child writes its streams in text mode, so the C runtime turned each line
// feed into CR LF; undo that as a text-mode read would, so that captured
// output compares equal to what the same program prints on POSIX.
void text_line_ends_to_lf(std::string& s)
{
    std::size_t to = 0;
    for (std::size_t from = 0; from < s.size(); ++from) {
        if (s[from] == '\r' && from + 1 < s.size() && s[from + 1] == '\n')
            continue;
        s[to++] = s[from];
    }
    s.resize(to);
}

// An exit code in the NTSTATUS error range means an exception ended the
// child, the Windows counterpart of a signal; anything else was passed to
// exit(), of which a POSIX parent sees the low 8 bits.
void set_status(DWORD code, program_result& result)
{
    if (code >= 0xC0000000u && code < 0xD0000000u) {
        result.exit_code = -1;
        result.term_signal = code == EXCEPTION_ACCESS_VIOLATION ? SIGSEGV : SIGABRT;
    } else {
        result.exit_code = static_cast<int>(code & 0xFF);
    }
}

struct handle_closer {
    HANDLE h = nullptr;
    ~handle_closer()
    {
        if (h && h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
};

}  // namespace

program_result run_program(const std::string& path, const std::vector<std::string>& args, const std::string& cwd,
                           const std::vector<std::string>& extra_env)
{
    program_result result;
    std::string command_line;
    append_quoted(command_line, path);
    for (const std::string& arg : args) {
        command_line += ' ';
        append_quoted(command_line, arg);
    }
    std::string environment = child_environment(extra_env);

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    handle_closer out_read, out_write, err_read, err_write, null_in;
    if (!CreatePipe(&out_read.h, &out_write.h, &inherit, 0) || !CreatePipe(&err_read.h, &err_write.h, &inherit, 0)) {
        result.err = "run_program: pipe failed\n";
        return result;
    }
    // Only the write ends go to the child.
    SetHandleInformation(out_read.h, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(err_read.h, HANDLE_FLAG_INHERIT, 0);
    null_in.h =
        CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null_in.h;
    startup.hStdOutput = out_write.h;
    startup.hStdError = err_write.h;
    PROCESS_INFORMATION child{};
    std::wstring line = widen(command_line);
    const std::wstring wide_path = widen(path);
    const std::wstring wide_cwd = widen(cwd);
    if (!CreateProcessW(wide_path.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, environment.data(),
                        cwd.empty() ? nullptr : wide_cwd.c_str(), &startup, &child)) {
        result.exit_code = 127;
        result.err = "run_program: cannot execute program (error " + std::to_string(GetLastError()) + ")\n";
        return result;
    }
    handle_closer process{child.hProcess}, thread{child.hThread};
    // Without our copies of the write ends, each read ends when the child
    // (and whatever it started) has closed its own.
    CloseHandle(out_write.h);
    out_write.h = nullptr;
    CloseHandle(err_write.h);
    err_write.h = nullptr;

    std::thread err_reader(drain, err_read.h, std::ref(result.err));
    drain(out_read.h, result.out);
    err_reader.join();
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    set_status(code, result);
    text_line_ends_to_lf(result.out);
    text_line_ends_to_lf(result.err);
    return result;
}

}  // namespace test_support

#endif  // _WIN32
