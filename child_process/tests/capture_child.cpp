// A child program for the runner tests; each argument is one action, run in
// order: "out=HEX", "err=HEX" (write bytes), "flood-err=N" (N bytes of lines
// to standard error), "args" (print each later argument as "[arg]" in UTF-8
// and stop), "stdin" (what reading standard input gives), "cwd" (the current
// directory in UTF-8), "sleep=MS" (wait that long), "exit=N" (end with status
// N), "touch=PATH" (create that empty file), "on-stop=PATH" (a request to stop,
// SIGTERM or Ctrl-Break, creates PATH and ends the program with status 3),
// "ignore-stop" (such a request is ignored).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs
#else
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

std::string from_hex(const char* hex)
{
    std::string bytes;
    for (std::size_t i = 0; hex[i] != '\0' && hex[i + 1] != '\0'; i += 2) {
        char pair[3] = {hex[i], hex[i + 1], '\0'};
        bytes.push_back(static_cast<char>(std::strtoul(pair, nullptr, 16)));
    }
    return bytes;
}

void put(std::FILE* stream, const std::string& bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

// The arguments as UTF-8. On Windows main's argv is in the ANSI code page,
// which loses letters, so they are taken from the UTF-16 command line.
std::vector<std::string> utf8_arguments(int argc, char** argv)
{
#ifdef _WIN32
    (void)argc;
    (void)argv;
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int k = 0; wide != nullptr && k < count; ++k) {
        int length = ::WideCharToMultiByte(CP_UTF8, 0, wide[k], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(length > 0 ? static_cast<std::size_t>(length) : 1, '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, wide[k], -1, arg.data(), length, nullptr, nullptr);
        arg.pop_back();  // the terminating NUL
        args.push_back(arg);
    }
    ::LocalFree(wide);
    return args;
#else
    return std::vector<std::string>(argv, argv + argc);
#endif
}

// Where a request to stop leaves its mark; read by the handler as it is.
const char* stop_mark = nullptr;

#ifdef _WIN32
BOOL WINAPI on_console_event(DWORD event)
{
    if (event != CTRL_BREAK_EVENT && event != CTRL_C_EVENT)
        return FALSE;
    if (stop_mark == nullptr)
        return TRUE;  // ignored
    HANDLE mark = ::CreateFileA(stop_mark, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (mark != INVALID_HANDLE_VALUE)
        ::CloseHandle(mark);
    ::ExitProcess(3);
}

void handle_stop(const char* mark)
{
    stop_mark = mark;
    ::SetConsoleCtrlHandler(on_console_event, TRUE);
}
#else
extern "C" void on_term(int)
{
    int mark = ::open(stop_mark, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (mark >= 0)
        ::close(mark);
    ::_exit(3);
}

void handle_stop(const char* mark)
{
    stop_mark = mark;
    std::signal(SIGTERM, mark != nullptr ? on_term : SIG_IGN);
}
#endif

}  // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    // Bytes as given: no LF to CR LF translation on the way out.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    for (int i = 1; i < argc; ++i) {
        const char* action = argv[i];
        if (std::strncmp(action, "out=", 4) == 0) {
            put(stdout, from_hex(action + 4));
        } else if (std::strncmp(action, "err=", 4) == 0) {
            put(stderr, from_hex(action + 4));
        } else if (std::strncmp(action, "flood-err=", 10) == 0) {
            long total = std::strtol(action + 10, nullptr, 10);
            std::string line(99, 'e');
            line.push_back('\n');
            for (long written = 0; written < total; written += static_cast<long>(line.size()))
                std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
        } else if (std::strcmp(action, "args") == 0) {
            std::vector<std::string> args = utf8_arguments(argc, argv);
            for (std::size_t k = static_cast<std::size_t>(i) + 1; k < args.size(); ++k)
                put(stdout, "[" + args[k] + "]\n");
            return 0;
        } else if (std::strncmp(action, "on-stop=", 8) == 0) {
            handle_stop(action + 8);
        } else if (std::strcmp(action, "ignore-stop") == 0) {
            handle_stop(nullptr);

        } else if (std::strcmp(action, "stdin") == 0) {
            int c = std::getchar();
            std::puts(c == EOF ? (std::ferror(stdin) ? "stdin-error" : "stdin-eof") : "stdin-data");
            std::fflush(stdout);
        } else if (std::strncmp(action, "sleep=", 6) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::strtol(action + 6, nullptr, 10)));
        } else if (std::strncmp(action, "touch=", 6) == 0) {
            if (std::FILE* f = std::fopen(action + 6, "wb"))
                std::fclose(f);
        } else if (std::strncmp(action, "exit=", 5) == 0) {
            return static_cast<int>(std::strtol(action + 5, nullptr, 10));
        } else if (std::strcmp(action, "cwd") == 0) {
            std::u8string dir = std::filesystem::current_path().u8string();
            put(stdout, std::string(dir.begin(), dir.end()) + "\n");
        } else {
            std::fprintf(stderr, "capture_child: unknown action '%s'\n", action);
            return 2;
        }
    }
    return 0;
}
