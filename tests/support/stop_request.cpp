// The question goes to capture_child, built for the same platform.
#include "stop_request.h"

#include "run_program.h"

namespace test_support {

bool stop_requests_delivered()
{
    static const bool delivered = run_program(QUILLORY_CAPTURE_CHILD, {"console-break"}).out == "delivered\n";
    return delivered;
}

}  // namespace test_support
