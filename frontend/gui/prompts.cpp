// The real dialogs behind Prompts. Fresh Warning and Header dialogs are made
// for each question and discarded after it.
#include "prompts.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include "app_info.h"
#include "header.h"
#include "no_crypt.h"
#include "qt_dialog_state.h"

namespace {

// Opens in `directory`, or where the last file dialog ended when it is empty.
std::optional<QString> RunFileDialog(QFileDialog& dialog, QString& lastDirectory, const QString& proposed = {},
                                     const QString& directory = {})
{
    // AnyFile accepts a typed name that need not exist, which a save dialog depends on; a caller
    // that wants an existing file has to check the result itself.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(directory.isEmpty() ? lastDirectory : directory);
    // The name is selected after the folder is set, so a bare file name refers to that folder.
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    // The test for an empty list keeps constFirst() from being called on one.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    // `lastDirectory` is the caller's member passed by reference, so the open, save and import
    // dialogs share it. A cancelled dialog returns earlier and leaves it alone; choosing
    // /data/a/x.txt sets it to /data/a.
    lastDirectory = QFileInfo(chosen).absolutePath();
    return chosen;
}

}  // namespace

// The length is passed along, so a null byte inside the text does not cut it short. Bytes that are
// not valid UTF-8 become replacement characters, and ToSystem() cannot turn those back into the
// original bytes.
QString FromSystem(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string ToSystem(const QString& text)
{
    return text.toUtf8().toStdString();
}

QString QtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Captions sit at even indexes and their patterns right after them. The bound i + 1 drops a
    // last caption without patterns, and an empty filter, which splits into one empty part, gives
    // an empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // Qt separates the patterns inside the parentheses by spaces: "*.txt;*.tsv" becomes "*.txt
        // *.tsv".
        patterns.replace(u';', u' ');
        filters.append(parts[i] + QStringLiteral(" (") + patterns + u')');
    }
    return filters.join(QStringLiteral(";;"));
}

// The current directory is read once, here; later changes to it do not move the dialogs.
QtPrompts::QtPrompts() : lastDirectory_(QDir::currentPath()) {}

std::optional<QString> QtPrompts::openFile(QWidget* parent, const QString& filter)
{
    const QtDialogStateGuard state;  // made first, gone last: the dialog reads and writes it
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(QtNameFilters(filter));
    return RunFileDialog(dialog, lastDirectory_);
}

std::optional<QString> QtPrompts::saveFile(QWidget* parent, const quillory::SaveDialogRequest& request)
{
    const QtDialogStateGuard state;
    QFileDialog dialog(parent, FromSystem(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QtNameFilters(FromSystem(request.filter)));
    // Qt appends this suffix only to a name typed without one.
    dialog.setDefaultSuffix(FromSystem(request.default_extension));
    dialog.setSizeGripEnabled(true);
    // A folder in the request wins over the remembered one for this dialog, but the folder of the
    // accepted file is still remembered for the next.
    return RunFileDialog(dialog, lastDirectory_, FromSystem(request.proposed_name), FromSystem(request.directory));
}

bool QtPrompts::askLoadUndecrypted(QWidget* parent)
{
    TForm2 dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QString> QtPrompts::chooseHeader(QWidget* parent, const QString& preselected)
{
    TForm3 dialog(preselected, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The version is read while the dialog still exists; it is destroyed on return.
    return dialog.version();
}

void QtPrompts::messageBox(const QString& text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Error"), text, QMessageBox::Ok, nullptr);
    // Setting the caption by hand keeps the wording and the shortcut letter the same whatever the
    // platform or translation would supply.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("&OK"));
    box.exec();
}

void QtPrompts::errorBox(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, app_info::Title(), text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("&OK"));
    box.exec();
}

quillory::SaveChoice QtPrompts::askSaveChanges(QWidget* parent, const QString& name)
{
    QMessageBox box(QMessageBox::Warning, app_info::Title(), QStringLiteral("Save changes to %1?").arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Save)->setText(QStringLiteral("&Save"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("&Discard"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Cancel"));
    // Enter saves, while Escape or closing the box cancels.
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return quillory::SaveChoice::Save;
    case QMessageBox::Discard:
        return quillory::SaveChoice::Discard;
    // Anything but a clear Save or Discard counts as Cancel, so no unexpected result can discard
    // edits.
    default:
        return quillory::SaveChoice::Cancel;
    }
}

RecoverChoice QtPrompts::askRecover(QWidget* parent, const QString& name)
{
    QMessageBox box(QMessageBox::Question, app_info::Title(), QStringLiteral("Recover unsaved edits to %1?").arg(name),
                    QMessageBox::NoButton, parent);
    // Buttons with captions of their own have no standard code for exec() to return, so the answer
    // is found by comparing clickedButton() with these pointers.
    QPushButton* recover = box.addButton(QStringLiteral("&Recover"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("&Discard"), QMessageBox::DestructiveRole);
    QPushButton* later = box.addButton(QStringLiteral("&Later"), QMessageBox::RejectRole);
    box.setDefaultButton(recover);
    // Escape and closing the box count as Later, the same answer the base class gives without
    // asking.
    box.setEscapeButton(later);
    box.exec();
    if (box.clickedButton() == recover)
        return RecoverChoice::Recover;
    if (box.clickedButton() == discard)
        return RecoverChoice::Discard;
    return RecoverChoice::Later;
}

bool QtPrompts::askReplaceGameFile(QWidget* parent, const QString& path)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Save TXT File"),
                    QStringLiteral("%1 is the game file that was opened.\n"
                                   "Saving the text table there replaces the game file with text.\n\n"
                                   "Replace the game file?")
                        .arg(QDir::toNativeSeparators(path)),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Yes"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    // Both Enter and Escape answer No, so replacing the game file takes a deliberate Yes.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool QtPrompts::askReplaceReadOnly(QWidget* parent, const QString& name)
{
    QMessageBox box(QMessageBox::Warning, app_info::Title(),
                    QStringLiteral("%1 is read-only. Replace it anyway?").arg(name), QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtPrompts::importFile(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Import table"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(QtNameFilters(QStringLiteral("Tables|*.txt;*.tsv;*.csv|All Files|*.*")));
    std::optional<QString> chosen = RunFileDialog(dialog, lastDirectory_);
    // A typed name that does not exist, or one that is a folder, is answered like a cancel. The
    // remembered folder has already moved by then.
    if (chosen && !QFileInfo(*chosen).isFile())
        return std::nullopt;
    return chosen;
}

bool QtPrompts::askConvertImport(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Import table"), text, QMessageBox::NoButton, parent);
    QPushButton* convert = box.addButton(QStringLiteral("&Import"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("&Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(convert);
    box.setEscapeButton(cancel);
    box.exec();
    // Only a click on Import, or Enter as its default, gives true; Escape and closing the box
    // count as Cancel.
    return box.clickedButton() == convert;
}

std::optional<quillory::Chronicle> QtPrompts::chooseChronicle(QWidget* parent, quillory::Chronicle current)
{
    // The order matters: index 0 stands for C5 and index 1 for C6, both when proposing an entry
    // and when reading the answer.
    const QStringList entries = {QStringLiteral("C5 (Cinderveil)"), QStringLiteral("C6 (Duskmere)")};
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Compare with"));
    dialog.setLabelText(QStringLiteral("Chronicle of the other file"));
    dialog.setComboBoxItems(entries);
    // With a fixed list the returned text is one of the entries, so comparing it with the first is
    // enough to tell them apart.
    dialog.setComboBoxEditable(false);
    // The items are already in place, so this text selects the matching one. With C6 current,
    // entries[1] is proposed, and pressing OK at once returns C6.
    dialog.setTextValue(entries[current == quillory::Chronicle::C5 ? 0 : 1]);
    dialog.setOkButtonText(QStringLiteral("&OK"));
    dialog.setCancelButtonText(QStringLiteral("&Cancel"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue() == entries[0] ? quillory::Chronicle::C5 : quillory::Chronicle::C6;
}
