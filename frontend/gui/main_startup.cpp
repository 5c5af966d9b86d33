// The ways a file reaches the main window other than its Open dialog: named
// on the command line, handed over by a later start, dropped on the window.
// Each runs the "Open && decrypt file" command itself with its dialog answered,
// so the file is opened exactly as the menu entry opens it.
#include "main.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QStatusBar>

#include "file_drop.h"

namespace {

constexpr int kNoticeMs = 10000;  // milliseconds a status-bar notice stays

}  // namespace

bool TForm1::openGivenFile(const QString& path)
{
    auto* open = findChild<QAction*>(QStringLiteral("OpenFile1"));
    // A dialog that is open belongs to a command that has not ended.
    if (!open || !open->isEnabled() || QApplication::activeModalWidget()) {
        statusBar()->showMessage(
            QStringLiteral("%1 was not opened: finish the running command first.").arg(QFileInfo(path).fileName()),
            kNoticeMs);
        return false;
    }
    givenOpenFile_ = path;
    open->trigger();
    // Answered, or never asked (the command ended before its dialog).
    givenOpenFile_.reset();
    return true;
}

void TForm1::bringToFront()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TForm1::takeOverStart(const QString& file)
{
    bringToFront();
    if (!file.isEmpty())
        openGivenFile(file);
}

void TForm1::acceptFileDrops()
{
    file_drop::Accept(this, [this](const QString& file) { openGivenFile(file); });
}
