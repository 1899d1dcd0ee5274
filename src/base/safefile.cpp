// SPDX-License-Identifier: MIT
#include "safefile.h"

#include "logging.h"
#include "readwholefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include "exclusivefile.h"
#include "fileattributes.h"

#include <QDir>
#include <QScopeGuard>
#include <QStandardPaths>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

// QSaveFile in Qt 6.4 cannot be trusted to report a failed write: on a full disk its buffered
// write() gives a short count without an error, and commit() then reports success over a
// truncated file. Nor can it be given a name for its temporary file, so a leftover of a save cut
// short could not be told from a user's own file. On Unix it is not used: the temporary file is
// made here, every byte is written and synced through the descriptor, and each step is checked.
namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SafeFile", text);
}

#ifdef Q_OS_UNIX

const QByteArray temporarySuffix = QByteArrayLiteral(".quillfold-save");
const QByteArray backupSuffix = QByteArrayLiteral(".quillfold-backup");

QString systemError(int error)
{
    return qt_error_string(error);
}

Unexpected systemFailure(int error)
{
    return Unexpected(systemError(error));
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

// As QSaveFile did: a link is written through to the file it names, however many links lead
// there, and a link to nothing makes that file.
QString finalPath(const QString &path)
{
    QFileInfo file(path);
    for (int hops = 0; hops < 40 && file.isSymLink(); ++hops)
        file.setFile(file.symLinkTarget());
    return file.absoluteFilePath();
}

QByteArray folderOf(const QString &path)
{
    return QFile::encodeName(QFileInfo(path).absolutePath());
}

// Hidden, so that it does not show in the user's folder for the moment it exists.
QByteArray temporaryPrefix(const QString &path)
{
    return '.' + QFile::encodeName(QFileInfo(path).fileName()) + '.';
}

QByteArray backupPrefix(const QString &path)
{
    return QFile::encodeName(QFileInfo(path).fileName()) + '.';
}

// Qt keeps the bits of the user running the program apart from the owner's; on Unix both are
// the owner's.
mode_t modeOf(QFileDevice::Permissions permissions)
{
    const uint bits = uint(permissions.toInt());
    return mode_t((((bits >> 12) | (bits >> 8)) & 07) << 6 | ((bits >> 4) & 07) << 3 | (bits & 07));
}

Result<> writeAll(int fd, QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    off_t offset = 0;
    while (left > 0) {
        const ssize_t written = ::pwrite(fd, data, size_t(left), offset);
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes nothing without an error would loop for ever.
        if (written <= 0)
            return written < 0 ? systemFailure(errno)
                               : Unexpected(tr("the disk took no more bytes"));
        data += written;
        left -= written;
        offset += written;
    }
    return {};
}

// Some filesystems refuse a truncation that does not shorten the file (FAT served through
// FUSE, where the save is written in place), so a file that has the length already is left so.
int cutTo(int fd, off_t length)
{
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return -1;
    return status.st_size == length ? 0 : ::ftruncate(fd, length);
}

// Writes `bytes` over the open file from its first byte, cuts it to their length and syncs it.
Result<> overwrite(int fd, QByteArrayView bytes)
{
    if (Result<> written = writeAll(fd, bytes); !written.ok())
        return written;
    if (cutTo(fd, off_t(bytes.size())) != 0 || syncToStorage(fd) != 0)
        return systemFailure(errno);
    return {};
}

// By now the new file has taken the old one's place, and both were whole on storage; what the
// folder's sync adds is that the rename itself outlives a power cut. A failure here is not
// reported as a failed save: the file holds the new bytes, so "the save failed" would not be
// true, and some filesystems (network and FUSE ones among them) refuse to sync a folder at
// all, which would make every save there fail. It is logged instead.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = fd < 0 || syncToStorage(fd) != 0 ? errno : 0;
    if (fd >= 0)
        ::close(fd);
    if (error != 0)
        qCWarning(lcQuillfold) << "could not sync the folder" << QFile::decodeName(folder) << ":"
                               << systemError(error);
}

// Failures to make or rename a file beside the target that say the folder takes no new name,
// while the file itself may still be written.
bool folderRefuses(int error)
{
    return error == EACCES || error == EPERM || error == EROFS || error == EBUSY || error == EXDEV;
}

QString folderRefusal(int error)
{
    return QStringLiteral("its folder takes no new file: ") + systemError(error);
}

// Where the old bytes go when the file's own folder takes no new file: a folder under the
// user's cache that only the user can enter. Empty when there is none.
QByteArray privateBackupFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString folder = cache + QStringLiteral("/save-backups");
    if (cache.isEmpty() || !QDir().mkpath(folder)
        || !QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return QByteArray();
    return QFile::encodeName(folder);
}

Result<> writeCopy(ExclusiveFile &copy, const QByteArray &folder, const QByteArray &prefix,
    const QByteArray &bytes)
{
    if (const int error = copy.create(folder, prefix, backupSuffix, 0600); error != 0)
        return systemFailure(error);
    if (Result<> written = overwrite(copy.handle(), bytes); !written.ok()) {
        copy.remove();
        return written;
    }
    // The copy is what is left of the old bytes if the power goes while the new ones are
    // written; its name must outlive that too.
    syncFolder(folder);
    return {};
}

// Beside the file where its folder takes the copy, else in the private folder.
Result<> copyAside(const QString &target, const QByteArray &old, ExclusiveFile &backup)
{
    Result<> beside = writeCopy(backup, folderOf(target), backupPrefix(target), old);
    const QByteArray folder = beside.ok() ? QByteArray() : privateBackupFolder();
    if (folder.isEmpty())
        return beside;
    return writeCopy(backup, folder, backupPrefix(target), old);
}

Result<QByteArray> readAll(int fd)
{
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return Unexpected(file.errorString());
    return readWholeFile(file);
}

// After a failed write in place the old bytes go back. Where even that fails, the copy aside
// stays, and the reason names it, so that the user knows where the old text is.
Unexpected putBack(int fd, const QByteArray &old, const QString &failure, ExclusiveFile &backup)
{
    const Result<> again = overwrite(fd, old);
    if (again.ok())
        return Unexpected(tr("%1; the file's old text was put back").arg(failure));
    backup.keep();
    return Unexpected(
        tr("%1, and the file's old text could not be put back (%2): a copy of it is in %3")
            .arg(failure, again.error(), QFile::decodeName(backup.path())));
}

// For a file that a new file in its place could not stand for whole. The old bytes are first
// copied aside and synced, so that they are whole somewhere at every moment of the write.
Result<> writeInPlace(const QString &target, QByteArrayView bytes, const QString &why)
{
    qCDebug(lcQuillfold).noquote() << "writing" << target << "in place, since" << why;
    const int fd = ::open(QFile::encodeName(target).constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return systemFailure(errno);
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    const Result<QByteArray> old = readAll(fd);
    if (!old.ok())
        return Unexpected(old.error());
    ExclusiveFile backup;
    if (const Result<> copied = copyAside(target, old.value(), backup); !copied.ok()) {
        const QString reason
            = tr("the old text could not be copied aside before writing over it: %1");
        return Unexpected(reason.arg(copied.error()));
    }
    if (const Result<> written = overwrite(fd, bytes); !written.ok())
        return putBack(fd, old.value(), written.error(), backup);
    return {};
}

// Asked-for permissions are set exactly, before the first byte; else the umask and the
// folder's default access control list have their usual say.
Result<> createFile(
    const QString &target, QByteArrayView bytes, QFileDevice::Permissions permissions)
{
    ExclusiveFile temporary;
    const mode_t mode = permissions ? 0600 : 0666;
    if (const int error
        = temporary.create(folderOf(target), temporaryPrefix(target), temporarySuffix, mode);
        error != 0)
        return systemFailure(error);
    if (permissions && ::fchmod(temporary.handle(), modeOf(permissions)) != 0)
        return systemFailure(errno);
    if (Result<> written = overwrite(temporary.handle(), bytes); !written.ok())
        return written;
    if (const int error = temporary.renameTo(QFile::encodeName(target)); error != 0)
        return systemFailure(error);
    return {};
}

// The attributes go to the temporary file before its first byte, so that a file that must be
// written in place is found out before the bytes are written for nothing.
Result<> replaceFile(const QString &target, QByteArrayView bytes, const FileAttributes &old)
{
    if (old.linkCount() > 1)
        return writeInPlace(target, bytes, QStringLiteral("other names (hard links) lead to it"));
    ExclusiveFile temporary;
    if (const int error
        = temporary.create(folderOf(target), temporaryPrefix(target), temporarySuffix, 0600);
        error != 0)
        return folderRefuses(error) ? writeInPlace(target, bytes, folderRefusal(error))
                                    : systemFailure(error);
    if (const Result<> given = old.applyTo(temporary.handle()); !given.ok()) {
        temporary.remove();
        return writeInPlace(target, bytes, given.error());
    }
    if (Result<> written = overwrite(temporary.handle(), bytes); !written.ok())
        return written;
    if (const int error = temporary.renameTo(QFile::encodeName(target)); error != 0) {
        temporary.remove();
        return folderRefuses(error) ? writeInPlace(target, bytes, folderRefusal(error))
                                    : systemFailure(error);
    }
    return {};
}

#endif

} // namespace

#ifdef Q_OS_UNIX

Result<> writeFileSafely(
    const QString &path, QByteArrayView bytes, QFileDevice::Permissions permissions)
{
    const QString target = finalPath(path);
    FileAttributes old;
    const int error = old.read(QFile::encodeName(target));
    if (error != 0 && error != ENOENT)
        return systemFailure(error);
    // A file that may not be written is not replaced either, though its folder would allow it.
    if (error == 0
        && ::faccessat(AT_FDCWD, QFile::encodeName(target).constData(), W_OK, AT_EACCESS) != 0)
        return systemFailure(errno);
    Result<> written = error == ENOENT ? createFile(target, bytes, permissions)
                                       : replaceFile(target, bytes, old);
    if (written.ok())
        syncFolder(folderOf(target));
    return written;
}

// Only regular files of this user: a link or another user's file is never ours, whatever its
// name.
void removeLeftoverTemporaryFiles(const QString &path)
{
    const QString target = finalPath(path);
    const QByteArray prefix = temporaryPrefix(target);
    DIR *folder = ::opendir(folderOf(target).constData());
    if (!folder)
        return;
    const auto closeFolder = qScopeGuard([folder] { ::closedir(folder); });
    while (const dirent *entry = ::readdir(folder)) {
        struct stat status = {};
        if (!ExclusiveFile::isNameFor(entry->d_name, prefix, temporarySuffix)
            || ::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
            continue;
        if (::unlinkat(::dirfd(folder), entry->d_name, 0) != 0)
            qCWarning(lcQuillfold) << "could not remove the leftover temporary file"
                                   << entry->d_name << ":" << systemError(errno);
    }
}

#else

// Without a buffer of its own, each write reaches the system before write() returns, so a
// failed one shows here, where commit() would not report it.
Result<> writeFileSafely(
    const QString &path, QByteArrayView bytes, QFileDevice::Permissions permissions)
{
    const bool isNew = !QFileInfo::exists(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Unexpected(file.errorString());
    if ((isNew && permissions && !file.setPermissions(permissions))
        || file.write(bytes.data(), bytes.size()) != bytes.size()) {
        file.cancelWriting();
        return Unexpected(file.errorString());
    }
    if (!file.commit())
        return Unexpected(file.errorString());
    return {};
}

// QSaveFile's temporary names cannot be told from a user's own files.
void removeLeftoverTemporaryFiles(const QString &) {}

#endif
