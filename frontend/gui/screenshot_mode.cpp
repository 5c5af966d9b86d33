// Screenshot mode: the open dialog is answered once with the chosen file; any
// other question is answered as a user cancelling it. A filter may be applied
// to the opened table.
#include "screenshot_mode.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>

#include "filter_bar.h"
#include "main.h"
#include "prompts.h"
#include "shown_rows.h"
#include "table_editor.h"
#include "table_view.h"

namespace screenshot_mode {

namespace {

constexpr int kSettleMs = 700;  // lets the window reach its final layout before the picture

class ScreenshotPrompts : public QtPrompts {
public:
    explicit ScreenshotPrompts(QString file) : file_(std::move(file)) {}

    std::optional<QString> openFile(QWidget*, const QString&) override { return std::exchange(file_, QString()); }
    bool askLoadUndecrypted(QWidget*) override { return false; }
    void messageBox(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void errorBox(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    quillory::SaveChoice askSaveChanges(QWidget*, const QString&) override { return quillory::SaveChoice::Discard; }

private:
    QString file_;
};

// QUILLORY_SCREENSHOT_FILTER: a filter applied as if typed in the bar, the
// grid then scrolled right a little, so that the picture shows the frozen
// columns beside columns further right.
void ShowFilter(TForm1& window)
{
    const QString filter = qEnvironmentVariable("QUILLORY_SCREENSHOT_FILTER");
    if (filter.isEmpty())
        return;
    TableEditor* editor = window.editor();
    editor->filterBar()->edit()->setText(filter);
    if (const auto error = editor->shownRows()->setFilter(filter))
        std::fprintf(stderr, "filter %s: %s\n", qPrintable(filter), qPrintable(*error));
    QScrollBar* across = editor->tableView()->horizontalScrollBar();
    across->setValue(across->maximum() / 3);
}

}  // namespace

std::unique_ptr<Prompts> MakePrompts()
{
    if (qEnvironmentVariableIsEmpty("QUILLORY_SCREENSHOT"))
        return nullptr;
    return std::make_unique<ScreenshotPrompts>(qEnvironmentVariable("QUILLORY_SCREENSHOT_OPEN"));
}

void Schedule(TForm1& window)
{
    const QString picture = qEnvironmentVariable("QUILLORY_SCREENSHOT");
    const bool open = !qEnvironmentVariableIsEmpty("QUILLORY_SCREENSHOT_OPEN");
    QTimer::singleShot(kSettleMs, &window, [&window, picture, open] {
        if (open) {
            window.OpenFile1Click();
            // A picture of a failed open shows nothing worth showing; the run
            // fails, so that the scripts that start it notice.
            if (window.EditorText().empty()) {
                std::fprintf(stderr, "the editor is empty after opening %s\n",
                             qPrintable(qEnvironmentVariable("QUILLORY_SCREENSHOT_OPEN")));
                QApplication::exit(1);
                return;
            }
            ShowFilter(window);
        }
        QTimer::singleShot(kSettleMs, &window, [&window, picture] {
            if (!window.grab().save(picture, "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(picture));
                QApplication::exit(1);
                return;
            }
            window.close();
        });
    });
}

}  // namespace screenshot_mode
