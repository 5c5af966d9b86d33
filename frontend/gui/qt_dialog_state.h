// Qt's file dialog keeps state of its own (folder history, last folder, view
// mode, column widths) in Qt's shared settings under "QtProject": read when
// a dialog is made, written when it goes, on Windows in the user's registry
// (HKCU\Software\QtProject\OrganizationDefaults\FileDialog). The program
// writes nothing outside its folder, so that state is not kept: a
// QtDialogStateGuard made before a dialog puts it back as it was, keys and
// values, once the dialog is gone.
#pragma once

#include <memory>

class QtDialogStateGuard {
public:
    QtDialogStateGuard();
    ~QtDialogStateGuard();
    QtDialogStateGuard(const QtDialogStateGuard&) = delete;
    QtDialogStateGuard& operator=(const QtDialogStateGuard&) = delete;

    struct Saved;

private:
    std::unique_ptr<Saved> saved_;
};
