// The end-to-end tests' runner over the shared child runner: results as a
// POSIX parent sees them on every platform, and Windows text-mode line ends
// turned back into what the program wrote.
#include "run_program.h"

#include <csignal>

#include "run_child.h"

namespace test_support {

namespace {

#ifdef _WIN32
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
#endif

// An exit code in the NTSTATUS error range means an exception ended the
// child, the Windows counterpart of a signal; anything else was passed to
// exit(), of which a POSIX parent sees the low 8 bits.
void set_status(const quillory::ToolExit& exit, program_result& result)
{
    using How = quillory::ToolExit::How;
    switch (exit.how) {
    case How::Exited: {
        auto code = static_cast<unsigned>(exit.status);
        if (code >= 0xC0000000u && code < 0xD0000000u) {
            result.exit_code = -1;
            result.term_signal = code == 0xC0000005u ? SIGSEGV : SIGABRT;  // access violation, other faults
        } else {
            result.exit_code = static_cast<int>(code & 0xFF);
        }
        break;
    }
    case How::Killed:
    case How::Cancelled:
        result.exit_code = -1;
        result.term_signal = exit.status;
        break;
    case How::NotStarted:
        result.exit_code = 127;
        result.err += "run_program: cannot execute program\n";
        break;
    }
}

}  // namespace

program_result run_program(const std::string& path, const std::vector<std::string>& args, const std::string& cwd,
                           const std::vector<std::string>& extra_env)
{
    program_result result;
    std::vector<std::string> command;
    command.reserve(args.size() + 1);
    command.push_back(path);
    command.insert(command.end(), args.begin(), args.end());
    quillory::ToolExit exit = quillory::RunChild(command, {cwd, extra_env}, result.out, result.err);
#ifdef _WIN32
    text_line_ends_to_lf(result.out);
    text_line_ends_to_lf(result.err);
#endif
    set_status(exit, result);
    return result;
}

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
