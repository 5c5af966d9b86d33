// Program start: the application and its title, the command line, then the
// main window, its start-up (the single-instance rule, the settings), the
// About and the Options dialogs, which all live until the end; the message loop runs until the main
// window closes. A later start hands its FILE to the running window and ends.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

#include "about.h"
#include "app_info.h"
#include "command_line.h"
#include "look.h"
#include "main.h"
#include "options.h"
#include "prompts.h"
#include "screenshot_mode.h"
#include "single_instance.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(app_info::Title());

    QString error;
    const std::optional<CommandLine> line = ParseCommandLine(QApplication::arguments(), &error);
    if (!line || line->help) {
        std::fprintf(line ? stdout : stderr, "%s%s", line ? "" : qPrintable(error + u'\n'),
                     qPrintable(CommandLineHelp()));
        return line ? 0 : 2;
    }
    look::InstallApplicationLook();

    const std::unique_ptr<Prompts> screenshotPrompts = screenshot_mode::MakePrompts();
    TForm1::Environment environment = TForm1::Environment::Installed();
    environment.prompts = screenshotPrompts.get();

    TForm1 form1(std::move(environment));
    form1.startUp();
    TAboutBox aboutBox(&form1);
    TForm4 form4(&form1);
    form1.useDialogs(&aboutBox, &form4);

    // Another instance runs: it comes to the front and opens the file; this
    // one ends before anything is shown or saved.
    if (!form1.isFirstInstance()) {
        if (form1.instance().handOver(line->file, &error))
            return 0;
        // Said in a box too: started from a desktop, nobody sees the console.
        std::fprintf(stderr, "quillory: %s\n", qPrintable(error));
        QMessageBox::warning(
            nullptr, app_info::Title(),
            QStringLiteral("Quillory already runs from this folder, but could not take over this start: %1.")
                .arg(error));
        return 1;
    }

    form1.show();
    if (screenshotPrompts) {
        screenshot_mode::Schedule(form1);
    } else {
        // Recovery is asked first, so that its journal's table is opened
        // before the file of the command line; in one call, since the
        // question's own event loop would run a second timer under it.
        QTimer::singleShot(0, &form1, [&form1, file = line->file] {
            form1.offerRecovery();
            if (!file.isEmpty())
                form1.openGivenFile(file);
        });
    }
    return app.exec();
}
