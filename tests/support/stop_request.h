// Whether this system lets a runner ask a child to stop before ending it:
// POSIX always does (SIGTERM); Windows by a console Ctrl-Break, which Wine 8
// does not deliver, so that a cancelled child is ended at once there.
#pragma once

namespace test_support {

// Asked once of a child program (which gets a console of its own for it), so
// that this process's console stays as it is.
bool stop_requests_delivered();

}  // namespace test_support
