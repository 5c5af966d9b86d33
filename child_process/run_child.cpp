// RunChild's checks that hold on every platform: a cancel that came first
// starts nothing, and a command without a program name is not started.
#include "run_child.h"

#include "run_child_platform.h"

namespace quillory {

ToolExit RunChild(const std::vector<std::string>& command, const ChildOptions& options, std::string& out,
                  std::string& err, Cancellation* cancel)
{
    if (cancel != nullptr && cancel->Cancelled())
        return {ToolExit::How::Cancelled, 0};
    if (command.empty() || command[0].empty())
        return {};
    return StartAndWait(command, options, out, err, cancel);
}

}  // namespace quillory
