// SPDX-License-Identifier: MIT
#include "safefile.h"

#include "logging.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

// QSaveFile in Qt 6.4 cannot be trusted to report a failed write: on a full disk its buffered
// write() gives a short count without an error, and commit() then reports success over a
// truncated file. It is used here only for the temporary name beside the file and the rename;
// every byte is written and synced through the descriptor, and each step is checked.
namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SafeFile", text);
}

#ifdef Q_OS_UNIX

QString systemError(int error)
{
    return qt_error_string(error);
}

// On macOS fsync leaves the bytes in the drive's cache; F_FULLFSYNC asks the drive too.
int syncToStorage(int fd)
{
#ifdef Q_OS_MACOS
    if (::fcntl(fd, F_FULLFSYNC) == 0)
        return 0;
#endif
    return ::fsync(fd);
}

QString writeBytes(QSaveFile &file, QByteArrayView bytes)
{
    const int fd = file.handle();
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes nothing without an error would loop for ever.
        if (written <= 0)
            return written < 0 ? systemError(errno) : tr("the disk took no more bytes");
        data += written;
        left -= written;
    }
    if (syncToStorage(fd) != 0)
        return systemError(errno);
    return QString();
}

// By now the new file has taken the old one's place, and both were whole on storage; what the
// folder's sync adds is that the rename itself outlives a power cut. A failure here is not
// reported as a failed save: the file holds the new bytes, so "the save failed" would not be
// true, and some filesystems (network and FUSE ones among them) refuse to sync a folder at
// all, which would make every save there fail. It is logged instead.
void syncFolder(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = fd < 0 || syncToStorage(fd) != 0 ? errno : 0;
    if (fd >= 0)
        ::close(fd);
    if (error != 0)
        qCWarning(lcQuillfold) << "could not sync the folder of" << path << ":"
                               << systemError(error);
}

#else

QString writeBytes(QSaveFile &file, QByteArrayView bytes)
{
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush())
        return file.errorString();
    return QString();
}

void syncFolder(const QString &) { }

#endif

QIODevice::OpenMode openMode()
{
#ifdef Q_OS_UNIX
    return QIODevice::WriteOnly;
#else
    // Without a buffer of its own, each write reaches the system before write() returns.
    return QIODevice::WriteOnly | QIODevice::Unbuffered;
#endif
}

} // namespace

QString writeFileSafely(
    const QString &path, QByteArrayView bytes, QFileDevice::Permissions permissions)
{
    const bool isNew = !QFileInfo::exists(path);
    QSaveFile file(path);
    if (!file.open(openMode()))
        return file.errorString();
    // Before the first byte, so that no one else reads any of them. The file was made empty
    // with the usual permissions a moment ago (QSaveFile gives no way to make it otherwise);
    // in that moment only the folder's own permissions keep others from opening it.
    if (isNew && permissions && !file.setPermissions(permissions)) {
        file.cancelWriting();
        return file.errorString();
    }
    const QString failure = writeBytes(file, bytes);
    if (!failure.isEmpty()) {
        // The destructor removes the temporary file; the old one was never touched.
        file.cancelWriting();
        return failure;
    }
    if (!file.commit())
        return file.errorString();
    syncFolder(path);
    return QString();
}

// The size at the start is what must arrive; a file that grows while it is read is taken
// with what it grew by, as it then stands, since only a short read shows a file cut off
// (by a failing disk or another program rewriting it in place).
QString readWholeFile(QIODevice &device, QByteArray &bytes)
{
    constexpr qint64 chunk = 64 * 1024;
    const qint64 expected
        = device.isSequential() ? 0 : std::max(device.size() - device.pos(), qint64(0));
    QByteArray read;
    qint64 total = 0;
    for (;;) {
        const qint64 room = std::max(expected - total, chunk);
        read.resize(total + room);
        const qint64 got = device.read(read.data() + total, room);
        if (got < 0) {
            const QString reason = device.errorString();
            return reason.isEmpty() ? tr("the file could not be read") : reason;
        }
        if (got == 0)
            break;
        total += got;
    }
    if (total < expected)
        return tr("only %1 of %2 bytes could be read").arg(total).arg(expected);
    read.resize(total);
    bytes = std::move(read);
    return QString();
}

QString readWholeFile(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return readWholeFile(file, bytes);
}
