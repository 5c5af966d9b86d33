// When to cancel a child under test, and whether it can be asked to stop.
#include "stop_request.h"

#include <chrono>
#include <filesystem>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace test_support {

void cancel_once_created(quillory::Cancellation& cancel, const std::string& path)
{
    for (int k = 0; k < 3000 && !std::filesystem::exists(path); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    cancel.Cancel();
}

bool stop_requests_delivered()
{
#ifdef _WIN32
    // Asking the system itself would take a console of its own, and Wine's
    // console host for it may outlive the test and hold its output pipe.
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll == nullptr || ::GetProcAddress(ntdll, "wine_get_version") == nullptr;
#else
    return true;
#endif
}

}  // namespace test_support
