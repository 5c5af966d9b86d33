/*
 * Owns each started thread until it has ended, because destroying a running QThread aborts the
 * program; reap drops ended threads and the destructor waits for the rest.
 */
#include "background_free.h"

#include <algorithm>

BackgroundFree::~BackgroundFree()
{
    for (const std::unique_ptr<QThread>& thread : threads_)
        thread->wait();
}

void BackgroundFree::start(QThread* thread)
{
    threads_.emplace_back(thread);
    thread->start(QThread::LowPriority);
}

void BackgroundFree::reap()
{
    const auto ended = std::remove_if(threads_.begin(), threads_.end(), [](const std::unique_ptr<QThread>& thread) {
        if (!thread->isFinished())
            return false;
        // A thread can report finished while still winding up; this waits that out before
        // deletion.
        thread->wait();
        return true;
    });
    threads_.erase(ended, threads_.end());
}
