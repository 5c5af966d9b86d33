// Frees large storage (a table's two million lines let go of) on a thread of
// its own, so that the window goes on answering while it is returned to the
// heap. What is handed over is no longer anybody's: it is only destroyed.
#pragma once

#include <QThread>

#include <memory>
#include <utility>
#include <vector>

class BackgroundFree {
public:
    BackgroundFree() = default;
    // Waits for every thread still freeing.
    ~BackgroundFree();
    BackgroundFree(const BackgroundFree&) = delete;
    BackgroundFree& operator=(const BackgroundFree&) = delete;

    template <typename T>
    void free(T&& storage)
    {
        reap();
        // Destroyed in the thread's body: the thread object keeps its function
        // until it is deleted on this thread.
        auto held = std::make_unique<std::decay_t<T>>(std::forward<T>(storage));
        start(QThread::create([held = std::move(held)]() mutable { held.reset(); }));
    }

private:
    void start(QThread* thread);
    // Deletes the threads that have ended.
    void reap();

    std::vector<std::unique_ptr<QThread>> threads_;
};
