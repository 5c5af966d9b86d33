// A QThread, as the workflow steps use (the static Qt of the Windows build
// may lack Qt Concurrent); its end quits the local event loop.
#include "off_thread.h"

#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>

void RunOffThread(const std::function<void()>& work)
{
    std::exception_ptr failure;
    QEventLoop loop;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // Input that could start other work is the caller's to keep away (a
    // workflow locks the editor and disables its commands).
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}
