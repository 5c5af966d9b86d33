// Cancel and the runner's Attach/Detach meet under one lock: a stop function
// is only ever called while its child has not been released.
#include "cancellation.h"

#include <utility>

namespace quillory {

void Cancellation::Cancel()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_)
        return;
    cancelled_ = true;
    if (stop_)
        stop_();
}

bool Cancellation::Cancelled() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return cancelled_;
}

bool Cancellation::Attach(std::function<void()> stop)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_)
        return false;
    stop_ = std::move(stop);
    return true;
}

void Cancellation::Detach()
{
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = nullptr;
}

}  // namespace quillory
