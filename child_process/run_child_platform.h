// The platform's half of RunChild: starting the program, draining its output
// and waiting for its end, for a command that RunChild has found runnable.
#pragma once

#include <string>
#include <vector>

#include "run_child.h"

namespace quillory {

// RunChild after its checks: command is not empty, command[0] names a
// program and cancel (when given) was not cancelled before the start.
ToolExit StartAndWait(const std::vector<std::string>& command, const ChildOptions& options, std::string& out,
                      std::string& err, Cancellation* cancel);

}  // namespace quillory
