// SPDX-License-Identifier: MIT
#include "instancelock.h"

#include "base/logging.h"
#include "base/makefolder.h"
#include "recovery/recoveryfilestore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Holds an flock() on the file at m_path, with m_fd as the only record of whether it is held.
// tryLock() opens the file, locks it and writes its process id there; a start that is refused
// reads that id through holder() for its error text. unlock() closes the descriptor, which gives
// the lock up, and the destructor calls it too.
QString tr(const char *text)
{
    return QCoreApplication::translate("InstanceLock", text);
}

} // namespace

InstanceLock::InstanceLock(const QString &path)
    : m_path(path)
{}

InstanceLock::~InstanceLock()
{
    unlock();
}

QString InstanceLock::defaultPath()
{
    return QFileInfo(RecoveryFileStore::defaultFolder()).absolutePath()
        + QStringLiteral("/recovery.lock");
}

// The holder writes its process id into the file, for this message only.
QString InstanceLock::holder(int fd) const
{
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    bool isNumber = false;
    // A failed read gives -1, which qMax turns into an empty text; that is no number, so the path
    // is named instead.
    const qint64 pid = QByteArray(text, qMax(got, ssize_t(0))).trimmed().toLongLong(&isNumber);
    return isNumber ? tr("process %1").arg(pid) : QDir::toNativeSeparators(m_path);
}

bool InstanceLock::tryLock()
{
    if (m_fd >= 0)
        return true;
    m_heldElsewhere = false;
    if (const Result<> made = makeFolder(QFileInfo(m_path).absolutePath()); !made.ok()) {
        m_errorString = cannotBeTaken(made.error());
        return false;
    }
    const int fd = ::open(
        QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) < 0)
            qCWarning(lcQuillfold) << "could not note the process id in" << m_path;
        m_fd = fd;
        return true;
    }
    const int error = errno;
    m_heldElsewhere = fd >= 0 && error == EWOULDBLOCK;
    if (m_heldElsewhere)
        m_errorString = tr("Another Quillfold (%1) is running with the same recovery files, but "
                           "this start could not reach it; it may run in another desktop "
                           "session. Close that Quillfold and start Quillfold again.")
                            .arg(holder(fd));
    else
        m_errorString = cannotBeTaken(qt_error_string(error));
    if (fd >= 0)
        ::close(fd);
    return false;
}

QString InstanceLock::cannotBeTaken(const QString &reason) const
{
    return tr("the lock file %1 cannot be taken: %2").arg(QDir::toNativeSeparators(m_path), reason);
}

// The file itself stays: if it were unlinked, one start could lock the old file while another
// locks a new one of the same name.
void InstanceLock::unlock()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}
