// A run's way out: the window's Cancel button (or a test) calls Cancel() from
// one thread while RunChild waits for a child on another; the runner attaches
// a wake-up for the child it waits for, so that Cancel() stops that very
// process and returns at once (the runner does the stopping).
#pragma once

#include <functional>
#include <mutex>

namespace quillory {

class Cancellation {
public:
    Cancellation() = default;
    Cancellation(const Cancellation&) = delete;
    Cancellation& operator=(const Cancellation&) = delete;

    // Marks the run cancelled and wakes the runner of the child that runs for
    // it, if any. Any thread; calling it again does nothing more.
    void Cancel();
    bool Cancelled() const;

    // For the runner: `stop` (quick, it runs under the lock) starts the stop
    // of the child just started. False when the run was cancelled already;
    // the runner then stops the child itself. The runner calls Detach before
    // it releases what `stop` uses.
    bool Attach(std::function<void()> stop);
    void Detach();

private:
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    std::function<void()> stop_;
};

}  // namespace quillory
