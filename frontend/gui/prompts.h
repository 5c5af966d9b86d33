// Every modal question the main window asks: file dialogs, the Warning and
// Header dialogs and the message boxes. The window asks through this class so
// that tests can answer in place of a user; QtPrompts asks the user.
#pragma once

#include <QString>

#include <optional>
#include <string>

#include "ui.h"

class QWidget;

// A text of the core (file names, messages): UTF-8, on Windows too, where the
// core turns it into UTF-16 for the system's calls.
QString FromSystem(const std::string& text);
// A path or text for the core, as UTF-8.
std::string ToSystem(const QString& text);

// "Caption|*.a;*.b|Caption|*.c" as Qt's "Caption (*.a *.b);;Caption (*.c)".
QString QtNameFilters(const QString& filter);

// The answers to "Recover unsaved edits to NAME?".
enum class RecoverChoice { Recover, Discard, Later };

class Prompts {
public:
    virtual ~Prompts() = default;

    // The Open dialog; a typed name of a file that does not exist is returned too.
    virtual std::optional<QString> openFile(QWidget* parent, const QString& filter) = 0;
    // A save dialog; it asks before replacing an existing file.
    virtual std::optional<QString> saveFile(QWidget* parent, const quillory::SaveDialogRequest& request) = 0;
    // The Warning dialog: true for "OK".
    virtual bool askLoadUndecrypted(QWidget* parent) = 0;
    // The Header dialog: the chosen version on "OK".
    virtual std::optional<QString> chooseHeader(QWidget* parent, const QString& preselected) = 0;
    // Caption "Error", information icon, one "OK", owned by no window.
    virtual void messageBox(const QString& text) = 0;
    // The report of a failed file step, in an error box over the window.
    virtual void errorBox(QWidget* parent, const QString& text) = 0;
    // "Save changes to NAME?": Save, Discard or Cancel (also when closed).
    virtual quillory::SaveChoice askSaveChanges(QWidget* parent, const QString& name) = 0;
    // "Save TXT file" pointed at the opened game file: true to replace it.
    virtual bool askReplaceGameFile(QWidget* parent, const QString& path) = 0;
    // "NAME is read-only. Replace it anyway?": true for Yes; No is the default.
    virtual bool askReplaceReadOnly(QWidget* parent, const QString& name) = 0;
    // "Import table...": the file chosen to import, or nothing.
    virtual std::optional<QString> importFile(QWidget* parent) = 0;
    // The file to import needs converting (`text` says how): true to convert it.
    virtual bool askConvertImport(QWidget* parent, const QString& text) = 0;
    // The chronicle of the file to compare with, `current` proposed; nothing
    // on Cancel. Without the question: the current chronicle.
    virtual std::optional<quillory::Chronicle> chooseChronicle(QWidget* parent, quillory::Chronicle current)
    {
        (void)parent;
        return current;
    }
    // "Recover unsaved edits to NAME?": Recover, Discard or Later (also when closed).
    virtual RecoverChoice askRecover(QWidget* parent, const QString& name)
    {
        (void)parent;
        (void)name;
        return RecoverChoice::Later;
    }
};

class QtPrompts : public Prompts {
public:
    QtPrompts();

    std::optional<QString> openFile(QWidget* parent, const QString& filter) override;
    std::optional<QString> saveFile(QWidget* parent, const quillory::SaveDialogRequest& request) override;
    bool askLoadUndecrypted(QWidget* parent) override;
    std::optional<QString> chooseHeader(QWidget* parent, const QString& preselected) override;
    void messageBox(const QString& text) override;
    void errorBox(QWidget* parent, const QString& text) override;
    quillory::SaveChoice askSaveChanges(QWidget* parent, const QString& name) override;
    bool askReplaceGameFile(QWidget* parent, const QString& path) override;
    bool askReplaceReadOnly(QWidget* parent, const QString& name) override;
    std::optional<QString> importFile(QWidget* parent) override;
    bool askConvertImport(QWidget* parent, const QString& text) override;
    std::optional<quillory::Chronicle> chooseChronicle(QWidget* parent, quillory::Chronicle current) override;
    RecoverChoice askRecover(QWidget* parent, const QString& name) override;

private:
    // Where the next file dialog opens: the folder of the file chosen last.
    // The workflows move the current directory into the tool folders, which
    // is no place to start looking for a game file.
    QString lastDirectory_;
};
