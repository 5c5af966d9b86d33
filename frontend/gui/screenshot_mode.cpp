// Screenshot mode: the open dialog is answered once with the chosen file; any
// other question is answered as a user cancelling it.
#include "screenshot_mode.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

#include "main.h"
#include "prompts.h"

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
