// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// A lock that the running program holds for as long as it runs, so that no other start takes
/// its recovery files for those of a program that ended without saving. It is the system's
/// lock on an open file, which goes with the process however that ends: a lock file left by a
/// crash, another host or a reused process id never holds a start back.
class InstanceLock
{
public:
    explicit InstanceLock(const QString &path);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    /// recovery.lock beside the recovery folder, not in it: that folder holds recovery files
    /// only.
    static QString defaultPath();

    /// Takes the lock unless another live process holds it. False, with errorString(),
    /// otherwise.
    bool tryLock();

    void unlock();

    /// Whether tryLock() failed because another live process holds the lock. When not, the
    /// lock file could not be made or locked at all (a read-only home folder).
    bool isHeldElsewhere() const { return m_heldElsewhere; }

    /// Why tryLock() failed: when another process holds the lock, what to do as sentences for
    /// the user; else why the lock cannot be taken, as a clause ("the lock file … cannot be
    /// taken: …").
    QString errorString() const { return m_errorString; }

private:
    /// The process that holds the lock, as the lock file names it, or the lock file.
    QString holder(int fd) const;
    QString cannotBeTaken(const QString &reason) const;

    QString m_path;
    int m_fd = -1;
    bool m_heldElsewhere = false;
    QString m_errorString;
};
