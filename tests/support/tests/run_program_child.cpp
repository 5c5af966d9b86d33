// The child that the runner's own tests start, built for the same platform as
// they are. Each argument is one action, run in order: "out=TEXT", "err=N"
// (N bytes on standard error), "args" (every later argument as "[arg]" on its
// own line, then stop), "cwd", "env=NAME", "stdin", "exit=N".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* action = argv[i];
        if (std::strncmp(action, "out=", 4) == 0) {
            std::fputs(action + 4, stdout);
        } else if (std::strncmp(action, "err=", 4) == 0) {
            std::string bytes(std::strtoul(action + 4, nullptr, 10), 'e');
            std::fwrite(bytes.data(), 1, bytes.size(), stderr);
        } else if (std::strcmp(action, "args") == 0) {
            for (int k = i + 1; k < argc; ++k)
                std::printf("[%s]\n", argv[k]);
            return 0;
        } else if (std::strcmp(action, "cwd") == 0) {
            std::fputs(std::filesystem::current_path().string().c_str(), stdout);
        } else if (std::strncmp(action, "env=", 4) == 0) {
            const char* value = std::getenv(action + 4);
            std::fputs(value ? value : "(unset)", stdout);
        } else if (std::strcmp(action, "stdin") == 0) {
            std::fputs(std::getchar() == EOF ? "stdin-eof" : "stdin-data", stdout);
        } else if (std::strncmp(action, "exit=", 5) == 0) {
            std::fflush(stdout);
            return std::atoi(action + 5);
        } else {
            std::fprintf(stderr, "run_program_child: unknown action '%s'\n", action);
            return 2;
        }
        std::fflush(stdout);
    }
    return 0;
}
