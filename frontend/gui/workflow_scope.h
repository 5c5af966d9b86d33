// One workflow at a time: the window's commands that start one hold a
// WorkflowScope for as long as they run (main_commands.cpp and any other
// command that runs steps through the status bar).
#pragma once

#include <QTimer>

#include <utility>

#include "editor_lock.h"
#include "main.h"

// While a workflow runs, its steps let the window answer: the commands that
// would start another one are disabled and the editor takes no edits (its
// text may be what is being saved, or about to be replaced). The title shows
// the outcome once the workflow has ended.
class TForm1::WorkflowScope {
public:
    explicit WorkflowScope(TForm1* window) : window_(window)
    {
        if (window_->workflows_++ == 0) {
            window_->setWorkflowCommandsEnabled(false);
            window_->editorLock_->lock();
        }
    }
    ~WorkflowScope()
    {
        if (--window_->workflows_ > 0)
            return;
        window_->editorLock_->unlock();
        window_->setWorkflowCommandsEnabled(true);
        window_->updateTitle();
        if (std::exchange(window_->closeAfterWorkflow_, false))
            QTimer::singleShot(0, window_, &QWidget::close);
    }
    WorkflowScope(const WorkflowScope&) = delete;
    WorkflowScope& operator=(const WorkflowScope&) = delete;

private:
    TForm1* window_;
};
