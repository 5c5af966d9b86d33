// "Compare with..." in the main window: the core's compare command as a
// workflow (its steps in the status bar with Cancel), then the compare view
// over the window, which leaves the editor's table as it was.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>

#include "compare_view.h"
#include "compare_workflow.h"
#include "main.h"
#include "prompts.h"
#include "workflow_scope.h"

std::optional<quillory::Chronicle> TForm1::ChooseCompareChronicle(quillory::Chronicle current)
{
    return prompts_->chooseChronicle(this, current);
}

void TForm1::CompareWith1Click()
{
    if (workflowRunning())
        return;
    std::optional<quillory::CompareResult> result;
    {
        WorkflowScope scope(this);
        result = quillory::CompareWith1Click(*this, environment_.paths, session_);
    }
    if (!result)
        return;
    const QString other = FromSystem(result->other_path);
    const QString title =
        QStringLiteral("%1 compared with %2").arg(FromSystem(session_.CurrentFileName), QFileInfo(other).fileName());
    auto chooseSave = [this](const QString& proposed) -> std::optional<QString> {
        quillory::SaveDialogRequest request;
        request.proposed_name = proposed.toStdString();
        request.title = "Save differences as TXT";
        request.filter = "Text Files|*.txt|All Files|*.*";
        request.default_extension = "txt";
        return prompts_->saveFile(this, request);
    };
    auto* view = new CompareView(std::move(*result), title, chooseSave, this);
    ShowStatus(view->summary().toStdString());
    view->show();
}
