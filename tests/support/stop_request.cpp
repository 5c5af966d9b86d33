// The question goes to capture_child, built for the same platform.
#include "stop_request.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "run_program.h"

namespace test_support {

void cancel_once_created(quillory::Cancellation& cancel, const std::string& path)
{
    for (int k = 0; k < 3000 && !std::filesystem::exists(path); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    cancel.Cancel();
}

bool stop_requests_delivered()
{
    static const bool delivered = run_program(QUILLORY_CAPTURE_CHILD, {"console-break"}).out == "delivered\n";
    return delivered;
}

}  // namespace test_support
