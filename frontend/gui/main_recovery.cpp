// The main window's memory across runs: the recent files of the File menu,
// and the journal of unsaved edits in the work directory, written a little
// after each edit and offered for recovery at the next start when the window
// never closed (a crash, a kill, a power cut). The journal's form and replay
// are the core's (edit_journal); here are the timer, the files and the words.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

#include "main.h"
#include "prompts.h"
#include "recent_files.h"
#include "table_editor.h"

namespace {

// Milliseconds from the first unwritten edit to its journal record on the
// disk; edits made meanwhile go with it.
constexpr int kJournalDelayMs = 2000;
constexpr int kNoticeMs = 10000;  // milliseconds a status-bar notice stays
const QString kJournalSuffix = QStringLiteral(".journal");

QString NameOf(const std::string& path)
{
    return path.empty() ? QStringLiteral("Untitled") : FromSystem(quillory::FileNameOf(path));
}

bool IsEmptyTable(const quillory::TableDocument& document)
{
    return document.BlockCount() == 1 && document.Block(0).empty();
}

}  // namespace

void TForm1::createRecovery()
{
    const QString work = FromSystem(environment_.paths.work);
    // Named by the start, so that a journal left by an earlier run is
    // never this run's.
    const QString name = QStringLiteral("unsaved-edits-%1-%2")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                             .arg(QCoreApplication::applicationPid());
    QString path = QDir(work).filePath(name + kJournalSuffix);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(work).filePath(QStringLiteral("%1-%2%3").arg(name).arg(n).arg(kJournalSuffix));

    journalTimer_ = new QTimer(this);
    journalTimer_->setSingleShot(true);
    journalTimer_->setInterval(kJournalDelayMs);
    connect(journalTimer_, &QTimer::timeout, this, [this] {
        if (!writeJournal())
            journalTimer_->start();  // tried again; the edits stay in memory meanwhile
    });
    journal_ = std::make_unique<quillory::JournalWriter>(
        *editor_->document(), ToSystem(path), [this] { return journalIdentity(); }, [this] { journalTimer_->start(); });
}

quillory::JournalHeader TForm1::journalIdentity() const
{
    // An empty editor (before the first open, after Save && encrypt) belongs
    // to no file: its edits come back into an empty editor.
    if (IsEmptyTable(*editor_->document()) || session_.OpenedPath.empty())
        return {};
    quillory::JournalHeader header;
    header.path = session_.OpenedPath;
    header.plain_loaded = session_.PlainLoaded;
    if (!session_.PlainLoaded && !quillory::IsTextFileName(session_.CurrentFileName))
        header.chronicle_dir = session_.ChronicleDir;
    return header;
}

bool TForm1::writeJournal()
{
    if (!journal_ || !journal_->HasPending())
        return true;
    const QString path = journalPath();
    QDir().mkpath(QFileInfo(path).path());
    std::string error;
    if (journal_->Flush(&error))
        return true;
    statusBar()->showMessage(QStringLiteral("Unsaved edits could not be written to %1: %2")
                                 .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(error.c_str())),
                             kNoticeMs);
    return false;
}

QString TForm1::journalPath() const
{
    return journal_ ? FromSystem(journal_->path()) : QString();
}

bool TForm1::journalPending() const
{
    return journal_ && journal_->HasPending();
}

void TForm1::offerRecovery()
{
    if (!journal_)
        return;
    QDir work(FromSystem(environment_.paths.work));
    const QStringList left =
        work.entryList({QStringLiteral("unsaved-edits-*") + kJournalSuffix}, QDir::Files, QDir::Name);
    for (const QString& name : left) {
        const QString path = work.filePath(name);
        if (QFileInfo(path) != QFileInfo(journalPath()))
            offerJournal(path);
    }
}

void TForm1::offerJournal(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    const std::optional<quillory::Journal> journal =
        quillory::DecodeJournal(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    // Nothing to replay, or the edits ended saved: nothing is lost with it.
    if (!journal || journal->records.empty() ||
        journal->records.back().kind == quillory::JournalRecord::Kind::Unmodified) {
        QFile::remove(path);
        return;
    }
    const quillory::JournalHeader& header = journal->header;
    const QString name = NameOf(header.path);
    const RecoverChoice choice = prompts_->askRecover(this, name);
    if (choice == RecoverChoice::Later)
        return;
    if (choice == RecoverChoice::Discard) {
        QFile::remove(path);
        return;
    }
    const QString kept =
        QStringLiteral("Its unsaved edits are kept in %1 for a later start.").arg(QDir::toNativeSeparators(path));
    quillory::TableDocument& document = *editor_->document();
    if (!header.path.empty()) {
        const QString game = FromSystem(header.path);
        if (!QFileInfo::exists(game)) {
            prompts_->messageBox(QStringLiteral("%1 is not there any more.\n%2").arg(game, kept));
            return;
        }
        if (header.chronicle_dir.rfind("C5", 0) == 0)
            C51->setChecked(true);
        else if (header.chronicle_dir.rfind("C6", 0) == 0)
            C61->setChecked(true);
        const int loads = journal_->Loads();
        openGivenFile(game);
        if (journal_->Loads() == loads || session_.OpenedPath != header.path) {
            prompts_->messageBox(QStringLiteral("%1 could not be opened.\n%2").arg(name, kept));
            return;
        }
    } else if (!IsEmptyTable(document) || document.IsModified()) {
        prompts_->messageBox(QStringLiteral("The editor is not empty.\n%1").arg(kept));
        return;
    }
    // The game file changed since (another version, the other chronicle):
    // the recorded rows would land on other rows.
    if (quillory::TableFingerprint(document) != header.fingerprint || quillory::TableSize(document) != header.size) {
        prompts_->messageBox(
            QStringLiteral("%1 is not the table its unsaved edits were made to: the file or its chronicle changed.\n%2")
                .arg(name, kept));
        return;
    }
    std::string error;
    if (quillory::ReplayJournal(journal->records, document, &error) != 0) {
        // What was replayed stays in the editor and in this run's journal.
        prompts_->messageBox(QStringLiteral("Only part of the unsaved edits to %1 could be recovered: %2.\n%3")
                                 .arg(name, QString::fromLocal8Bit(error.c_str()), kept));
        updateTitle();
        return;
    }
    updateTitle();
    // The old journal goes once this run's holds the same edits.
    if (writeJournal())
        QFile::remove(path);
    statusBar()->showMessage(QStringLiteral("Unsaved edits to %1 recovered.").arg(name), kNoticeMs);
}

void TForm1::createRecentMenu(QMenu* file, QAction* before)
{
    recentMenu_ = new QMenu(QStringLiteral("Open &recent"), this);
    recentMenu_->setObjectName(QStringLiteral("RecentFiles1"));
    file->insertMenu(before, recentMenu_);
    connect(recentMenu_, &QMenu::aboutToShow, this, [this] {
        recentMenu_->clear();
        const QStringList files = recentFiles();
        for (int i = 0; i < files.size(); ++i) {
            const QString& path = files[i];
            QAction* entry = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(
                QDir::toNativeSeparators(path).replace(u'&', QStringLiteral("&&"))));
            entry->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
            entry->setEnabled(!workflowRunning());
            connect(entry, &QAction::triggered, this, [this, path] { openRecent(path); });
        }
        if (files.isEmpty())
            recentMenu_->addAction(QStringLiteral("(none)"))->setEnabled(false);
    });
}

QStringList TForm1::recentFiles() const
{
    return recent_files::Load(environment_.placementFile);
}

void TForm1::noteOpened(int loadsBefore)
{
    if (!journal_ || journal_->Loads() == loadsBefore || session_.OpenedPath.empty())
        return;
    QString error;
    const QStringList before = recentFiles();
    const QStringList files = recent_files::Added(before, FromSystem(session_.OpenedPath));
    // Opening the newest file again changes nothing: the INI is not rewritten,
    // which is a safe replace with its flushes on the window's thread.
    if (files == before)
        return;
    if (!recent_files::Save(environment_.placementFile, files, &error))
        statusBar()->showMessage(QStringLiteral("The recent files could not be kept: %1").arg(error), kNoticeMs);
}

void TForm1::openRecent(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        QString error;
        recent_files::Save(environment_.placementFile, recent_files::Removed(recentFiles(), path), &error);
        prompts_->messageBox(QStringLiteral("%1 is not there any more; it was removed from the recent files.")
                                 .arg(QDir::toNativeSeparators(path)));
        return;
    }
    openGivenFile(path);
}
