// The main window's part of the Table view's frozen columns and filter: the
// "&View" entries and the number of frozen columns kept in the settings file.
#include "main.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <QStatusBar>

#include "filter_bar.h"
#include "frozen_columns.h"
#include "ini_file.h"
#include "table_editor.h"

namespace {

// Adds the freeze and filter entries and passes what the user picks to the editor's FrozenColumns
// and filter bar. The number of frozen columns comes in through loadViewSettings and goes back
// through saveViewSettings, which must use the same section and key.
constexpr char kSection[] = "Editor";
constexpr char kFrozenKey[] = "FrozenColumns";

}  // namespace

void TForm1::createViewCommands(QMenu* view)
{
    view->addSeparator();
    addCommand(view, "FreezeColumns1", QStringLiteral("&Freeze columns..."), QIcon(), &TForm1::FreezeColumnsClick);
    addCommand(view, "FilterRows1", QStringLiteral("Filte&r rows"), QIcon(), &TForm1::FilterRowsClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
}

void TForm1::FreezeColumnsClick()
{
    bool ok = false;
    // Starts from the present count and keeps the answer between 0 and kMaxCount; Cancel leaves
    // `ok` false and the columns as they are.
    const int count = QInputDialog::getInt(this, QStringLiteral("Freeze columns"),
                                           QStringLiteral("Columns that stay in place while the table scrolls right:"),
                                           editor_->frozenColumns()->count(), 0, FrozenColumns::kMaxCount, 1, &ok);
    if (ok)
        editor_->frozenColumns()->setCount(count);
}

void TForm1::FilterRowsClick()
{
    if (!editor_->tableAvailable()) {
        statusBar()->showMessage(QStringLiteral("Filter rows: no DAT table is open"), 10000);
        return;
    }
    // The Table view has to come up first, because a field in a hidden view cannot take the
    // keyboard focus.
    editor_->showTable();
    editor_->filterBar()->focusFilter();
}

void TForm1::loadViewSettings()
{
    IniFile ini;
    ini.load(environment_.placementFile);
    bool number = false;
    const auto kept = ini.value(QString::fromLatin1(kSection), QString::fromLatin1(kFrozenKey));
    const int count = kept ? kept->toInt(&number) : FrozenColumns::kDefaultCount;
    // A stored "3" gives 3, and a missing key gives the default. Text such as "abc" makes toInt
    // return 0 with `number` false, and the default is used, since 0 is a valid choice of its own.
    editor_->frozenColumns()->setCount(number || !kept ? count : FrozenColumns::kDefaultCount);
}

void TForm1::saveViewSettings()
{
    IniFile ini;
    ini.load(environment_.placementFile);
    const auto kept = ini.value(QString::fromLatin1(kSection), QString::fromLatin1(kFrozenKey));
    const int count = editor_->frozenColumns()->count();
    // Once a value is stored, the default is written as well, or the older number would return at
    // the next load.
    if (!kept && count == FrozenColumns::kDefaultCount)
        return;  // nothing to keep: the file stays as it was
    ini.setValue(QString::fromLatin1(kSection), QString::fromLatin1(kFrozenKey), QString::number(count));
    QString error;
    ini.save(environment_.placementFile, &error);  // placement::Save reports a file that cannot be written
}
