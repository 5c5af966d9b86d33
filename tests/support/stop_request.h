// Cancelling a child under test: when to cancel, and whether this system lets
// a runner ask a child to stop before ending it: POSIX always does (SIGTERM);
// Windows by a console Ctrl-Break, which Wine 8 does not deliver, so that a
// cancelled child is ended at once there.
#pragma once

#include <string>

#include "cancellation.h"

namespace test_support {

// Cancels once `path` exists (a child says so by creating it), or after half a
// minute; run on a thread of its own beside the run it cancels.
void cancel_once_created(quillory::Cancellation& cancel, const std::string& path);

// False only under Wine, which names itself through ntdll's wine_get_version.
bool stop_requests_delivered();

}  // namespace test_support
