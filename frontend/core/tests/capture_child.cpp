// A child program for the tool-runner tests; each argument is one action, run
// in order: "out=HEX", "err=HEX" (write bytes), "flood-err=N" (N bytes of lines
// to standard error), "args" (print each later argument as "[arg]" and stop),
// "stdin" (what reading standard input gives), "cwd" (the current directory),
// "sleep=MS" (wait that long), "exit=N" (end with status N), "touch=PATH"
// (create that empty file).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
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
            for (int k = i + 1; k < argc; ++k)
                std::printf("[%s]\n", argv[k]);
            return 0;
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
            std::puts(std::filesystem::current_path().string().c_str());
            std::fflush(stdout);
        } else {
            std::fprintf(stderr, "capture_child: unknown action '%s'\n", action);
            return 2;
        }
    }
    return 0;
}
