// Program start: the application and its title, then the main window (which
// runs the single-instance rule), the About and the Options dialogs, which
// all live until the end; the message loop runs until the main window closes.
#include <QApplication>

#include "about.h"
#include "app_info.h"
#include "look.h"
#include "main.h"
#include "options.h"
#include "prompts.h"
#include "screenshot_mode.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(app_info::Title());
    look::InstallApplicationLook();

    const std::unique_ptr<Prompts> screenshotPrompts = screenshot_mode::MakePrompts();
    TForm1::Environment environment = TForm1::Environment::Installed();
    environment.prompts = screenshotPrompts.get();

    TForm1 form1(std::move(environment));
    TAboutBox aboutBox(&form1);
    TForm4 form4(&form1);
    form1.useDialogs(&aboutBox, &form4);

    // Another instance runs: end silently, before anything is shown or saved.
    if (!form1.isFirstInstance())
        return 0;

    form1.show();
    if (screenshotPrompts)
        screenshot_mode::Schedule(form1);
    return app.exec();
}
