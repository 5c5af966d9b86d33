// RunCaptured: a tool run in the current directory through the shared child
// runner, its two output streams cut into lines for the log panes.
#include <string>
#include <vector>

#include "function_.h"
#include "run_child.h"
#include "text_lines.h"

namespace quillory {

ToolExit RunCaptured(const std::vector<std::string>& command, LineList& output, LineList& errors, Cancellation* cancel)
{
    // Nothing runs, so the lists stay as passed.
    if (cancel != nullptr && cancel->Cancelled())
        return {ToolExit::How::Cancelled, 0};
    std::string out_bytes;
    std::string err_bytes;
    ToolExit exit = RunChild(command, ChildOptions{}, out_bytes, err_bytes, cancel);
    if (exit.how == ToolExit::How::NotStarted)
        return exit;
    output = SplitLines(out_bytes);
    errors = SplitLines(err_bytes);
    return exit;
}

}  // namespace quillory
