// QThreads, as the workflow steps use (the static Qt of the Windows build
// may lack Qt Concurrent); the last one's end quits the local event loop.
#include "off_thread.h"

#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <exception>
#include <memory>

std::size_t PassRanges()
{
    return std::size_t(std::clamp(QThread::idealThreadCount(), 2, 8));
}

void RunOffThread(const std::vector<std::function<void()>>& works)
{
    std::vector<std::exception_ptr> failures(works.size());
    std::vector<std::unique_ptr<QThread>> threads;
    QEventLoop loop;
    std::size_t running = works.size();
    for (std::size_t k = 0; k < works.size(); ++k) {
        threads.emplace_back(QThread::create([&works, &failures, k] {
            try {
                works[k]();
            } catch (...) {
                failures[k] = std::current_exception();
            }
        }));
        // Counted on this thread: `finished` comes through the event loop.
        QObject::connect(threads.back().get(), &QThread::finished, &loop, [&] {
            if (--running == 0)
                loop.quit();
        });
    }
    for (const std::unique_ptr<QThread>& thread : threads)
        thread->start();
    // Input that could start other work is kept for later; a workflow also
    // locks the editor and disables its commands.
    if (running > 0)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    for (const std::unique_ptr<QThread>& thread : threads)
        thread->wait();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}
