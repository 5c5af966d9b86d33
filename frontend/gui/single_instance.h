// One running instance per user and install folder: the first instance holds
// a lock file for its whole life and listens on a local socket; a later start
// finds the lock held, connects, hands over the file named on its command line
// (if any) and ends, and the running instance brings its window to the front
// and opens that file. The lock is released when its holder ends, also after a
// crash: a lock file left by a process that no longer runs counts as free, and
// the new holder replaces the socket the crashed one left behind.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Where the instances of the program in `programDirectory` meet: a lock
    // file and a local server name, both named by a key of the user and the
    // folder, in the user's runtime folder (the temporary folder where there
    // is none, and always on Windows, where local servers are named pipes).
    struct Names {
        QString lockFile;
        QString serverName;  // empty: no hand-over
    };
    static Names DefaultNames(const QString& programDirectory);

    // Tries to take the lock without waiting; the first instance then listens.
    explicit SingleInstance(const Names& names);
    ~SingleInstance() override;

    // False when another running instance holds the lock. A lock file that
    // cannot be made at all (no writable place) does not keep the program
    // from starting.
    bool isFirst() const { return first_; }

    // For a later start: asks the running instance to come to the front and
    // open `file` (an absolute path; empty: only come to the front). Waits
    // for its answer, and for it to start listening if it has only just
    // started, at most `waitMs` milliseconds. False with the reason in
    // `error` when it does not answer in that time.
    bool handOver(const QString& file, QString* error, int waitMs = kHandOverMs) const;

    static constexpr int kHandOverMs = 10000;  // milliseconds a later start waits for the first

signals:
    // In the first instance: a later start was handed over (`file` as given
    // to handOver). Emitted after the later start has had its answer.
    void startHandedOver(const QString& file);

private:
    void listen();
    void serve();

    QLockFile lock_;
    QString serverName_;
    QLocalServer* server_ = nullptr;
    bool first_ = true;
};
