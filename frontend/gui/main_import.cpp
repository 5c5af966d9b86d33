// "Import table...": a table edited in another program replaces the open
// table's text as one step that Undo takes back, after the core has read it
// into the table's own form (table_import.h). Whatever needs converting is
// asked first; a refusal leaves the editor as it was.
#include "main.h"

#include <QFile>
#include <QFileInfo>
#include <QStatusBar>

#include "prompts.h"
#include "table_document.h"
#include "table_editor.h"
#include "table_import.h"
#include "table_model.h"
#include "workflow_scope.h"

namespace {

constexpr int kImportMessageMs = 10000;  // how long the status-bar line stays

QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

}  // namespace

void TForm1::ImportTableClick()
{
    if (workflowRunning() || !editor_->tableAvailable())
        return;
    WorkflowScope scope(this);
    const std::optional<QString> path = prompts_->importFile(this);
    if (!path)
        return;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowFileError(ToSystem(QStringLiteral("Cannot read %1: %2").arg(*path, file.errorString())));
        return;
    }
    const QByteArray bytes = file.readAll();
    const quillory::TableDocument& document = *editor_->document();
    const std::string header(editor_->model()->hasHeader() && document.BlockCount() > 0 ? document.Block(0)
                                                                                        : std::string_view());
    quillory::ImportedTable table =
        quillory::ReadImportedTable(std::string_view(bytes.constData(), std::size_t(bytes.size())), header);
    const QString name = QFileInfo(*path).fileName();
    if (table.refused) {
        prompts_->messageBox(name + QStringLiteral(":\n") + Latin1(table.refusal));
        return;
    }
    if (!table.conversions.empty()) {
        QString text = QStringLiteral("%1 is not in the table's own form:").arg(name);
        for (const std::string& conversion : table.conversions)
            text += QStringLiteral("\n- ") + Latin1(conversion);
        text += QStringLiteral("\n\nConvert it into the table's Latin-1 text and import it?");
        if (!prompts_->askConvertImport(this, text))
            return;
    }
    const int rows = int(table.lines.size()) - (header.empty() ? 0 : 1);
    editor_->replaceLines(std::move(table.lines));
    statusBar()->showMessage(QStringLiteral("Imported %1 (%2 rows); Undo takes it back").arg(name).arg(rows),
                             kImportMessageMs);
}
