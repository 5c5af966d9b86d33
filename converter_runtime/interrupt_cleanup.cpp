// The interrupt handlers that remove watched temporary files. The slots hold
// plain pointers in lock-free atomics, so the handler reads them without a
// lock and calls only async-signal-safe functions (unlink, sigaction,
// sigprocmask, raise).
#include "interrupt_cleanup.h"

#include <atomic>
#include <csignal>

#if defined(_WIN32)
#include <windows.h>

#include "file_system.h"
#else
#include <unistd.h>
#endif

namespace platform {

namespace {

// Process-wide because the interrupt handler, which can reach nothing else,
// removes the files named here.
std::atomic<const char*> watched[max_watched_files];
static_assert(std::atomic<const char*>::is_always_lock_free, "the signal handler reads the slots");

void remove_watched()
{
    for (std::atomic<const char*>& slot : watched) {
        const char* path = slot.load();
        if (path) {
#if defined(_WIN32)
            // A console event runs its handler in a thread of its own, so
            // the name may be widened there like anywhere else.
            remove_file(path);
#else
            ::unlink(path);
#endif
        }
    }
}

#if !defined(_WIN32)

constexpr int interrupt_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

extern "C" void on_interrupt(int sig)
{
    remove_watched();
    // End as the signal would have: its default action, delivered now.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
}

sigset_t interrupt_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : interrupt_signals)
        sigaddset(&set, sig);
    return set;
}

void install_handlers()
{
    for (int sig : interrupt_signals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)
            continue;  // ignored (nohup, a test's file-size limit) or someone else's
        struct sigaction act {};
        act.sa_handler = on_interrupt;
        sigfillset(&act.sa_mask);  // no second interrupt inside the handler
        ::sigaction(sig, &act, nullptr);
    }
}

#else  // _WIN32

BOOL WINAPI on_console_event(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        remove_watched();
        break;
    default:
        break;
    }
    return FALSE;  // the next handler, at last the default one, ends the process
}

void install_handlers()
{
    // Once per process, whichever thread gets here first (a static's
    // initialisation is thread-safe); a failure leaves the defaults.
    [[maybe_unused]] static const bool installed = SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
}

#endif  // _WIN32

}  // namespace

#if !defined(_WIN32)

interrupts_held::interrupts_held()
{
    sigset_t set = interrupt_set();
    ::sigprocmask(SIG_BLOCK, &set, &saved_);
}

interrupts_held::~interrupts_held()
{
    ::sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

#else

interrupts_held::interrupts_held() = default;
interrupts_held::~interrupts_held() = default;

#endif

int watch_temp_file(const char* path)
{
    install_handlers();
    for (std::atomic<const char*>& slot : watched) {
        const char* empty = nullptr;
        if (slot.compare_exchange_strong(empty, path))
            return 0;
    }
    return -1;
}

void unwatch_temp_file(const char* path)
{
    for (std::atomic<const char*>& slot : watched) {
        const char* mine = path;
        slot.compare_exchange_strong(mine, nullptr);
    }
}

}  // namespace platform
