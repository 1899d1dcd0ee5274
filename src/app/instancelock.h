// SPDX-License-Identifier: MIT
#pragma once

#include <QLockFile>
#include <QString>

/// A lock that the running program holds for as long as it runs, so that no other start takes
/// its recovery files for those of a program that ended without saving.
class InstanceLock
{
public:
    explicit InstanceLock(const QString &path);

    /// recovery.lock beside the recovery folder, not in it: that folder holds recovery files
    /// only.
    static QString defaultPath();

    /// Takes the lock unless another live process holds it, however long that one has held it;
    /// a lock left by a process that ended is taken over. False, with errorString(), otherwise.
    bool tryLock();

    void unlock() { m_lock.unlock(); }

    /// Why tryLock() failed and what to do, as sentences for the user.
    QString errorString() const { return m_errorString; }

private:
    /// The process that holds the lock, or the lock file when it does not say.
    QString holder() const;

    QString m_path;
    QLockFile m_lock;
    QString m_errorString;
};
