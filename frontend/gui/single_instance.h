// One running instance per user session: the first instance holds a lock
// file for its whole life; a later start finds it held and ends silently. The
// lock is released when its holder ends, also after a crash: a lock file left
// by a process that no longer runs counts as free.
#pragma once

#include <QLockFile>
#include <QString>

class SingleInstance {
  public:
    // Tries to take the lock at `lockFile` without waiting.
    explicit SingleInstance(const QString& lockFile);

    // False when another running instance holds the lock. A lock file that
    // cannot be made at all (no writable place) does not keep the program
    // from starting.
    bool isFirst() const { return first_; }

    // The lock file in the user's runtime directory.
    static QString DefaultLockFile();

  private:
    QLockFile lock_;
    bool first_ = true;
};
