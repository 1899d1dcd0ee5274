// SPDX-License-Identifier: MIT
#include "instancelock.h"

#include "document/recoveryjournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

InstanceLock::InstanceLock(const QString &path)
    : m_path(path)
    , m_lock(path)
{
    // A running program holds its lock for days; only an ended owner makes the lock stale.
    m_lock.setStaleLockTime(0);
}

QString InstanceLock::defaultPath()
{
    return QFileInfo(RecoveryJournal::defaultFolder()).absolutePath()
        + QStringLiteral("/recovery.lock");
}

QString InstanceLock::holder() const
{
    qint64 pid = 0;
    if (m_lock.getLockInfo(&pid, nullptr, nullptr))
        return QCoreApplication::translate("InstanceLock", "process %1").arg(pid);
    return QDir::toNativeSeparators(m_path);
}

bool InstanceLock::tryLock()
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (QDir().mkpath(folder) && m_lock.tryLock(0))
        return true;
    if (m_lock.error() == QLockFile::LockFailedError) {
        m_errorString = QCoreApplication::translate("InstanceLock",
            "Another Quillfold (%1) is running with the same recovery files, but this start "
            "could not reach it; it may run in another desktop session. Close that Quillfold "
            "and start Quillfold again.")
                            .arg(holder());
        return false;
    }
    m_errorString = QCoreApplication::translate("InstanceLock",
        "Quillfold could not make the lock file %1, which keeps a second Quillfold from using "
        "the same recovery files. Check that the folder %2 exists and can be written.")
                        .arg(QDir::toNativeSeparators(m_path), QDir::toNativeSeparators(folder));
    return false;
}
