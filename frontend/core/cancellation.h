// A workflow's way out: the window's Cancel button calls Cancel() from the
// user-interface thread while a tool step runs on another; the tool runner
// registers the child it waits for, so that Cancel() ends that very process.
#pragma once

#include <functional>
#include <mutex>

namespace quillory {

class Cancellation {
public:
    Cancellation() = default;
    Cancellation(const Cancellation&) = delete;
    Cancellation& operator=(const Cancellation&) = delete;

    // Marks the run cancelled and ends the child that runs for it, if any.
    // Any thread; calling it again does nothing more.
    void Cancel();
    bool Cancelled() const;

    // For the tool runner: `stop` ends the child just started. False when the
    // run was cancelled already; the runner then ends the child itself. The
    // runner calls Detach before it releases the child's process id, so that
    // Cancel never reaches a process that is not ours.
    bool Attach(std::function<void()> stop);
    void Detach();

private:
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    std::function<void()> stop_;
};

}  // namespace quillory
