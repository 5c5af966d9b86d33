// The window while a workflow step runs away from its thread: the step's
// status line (with the bytes its output file holds so far), a busy cursor
// over the editor (`busyOver`, with all its parts) and a Cancel button in the
// status bar. The step waits in a
// local event loop, so the window repaints and answers all the while; what
// the user may start meanwhile is the window's business (it disables it).
#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "ui.h"

class QLabel;
class QPushButton;
class QStatusBar;
class QWidget;

namespace quillory {
class Cancellation;
}

class StepProgress : public QObject {
    Q_OBJECT
public:
    StepProgress(QStatusBar* bar, QWidget* busyOver, QObject* parent = nullptr);

    // Runs `work` on a thread of its own and returns once it has ended.
    void run(const quillory::Step& step, quillory::Cancellation& cancel, const std::function<void()>& work);

    bool running() const { return cancel_ != nullptr; }
    // As the Cancel button (or Esc anywhere in the program while a step
    // runs): ends the running step, if it can be cancelled.
    void cancel();

    QPushButton* cancelButton() const { return cancelButton_; }
    // The status line of the running step ("" when none runs).
    QString statusText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showGrowth();

    QStatusBar* bar_;
    QWidget* busyOver_;
    QLabel* label_;
    QPushButton* cancelButton_;
    quillory::Cancellation* cancel_ = nullptr;
    QString status_;
    QString growingFile_;
};
