// SPDX-License-Identifier: MIT
#include "recoveryfilestore.h"

#include "base/logging.h"
#include "base/makefolder.h"
#include "base/readwholefile.h"
#include "base/safefile.h"
#include "recoveryfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString suffix = QStringLiteral(".quillfold-recovery");
const QFileDevice::Permissions userOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString tr(const char *text)
{
    return RecoveryFileStore::tr(text);
}

// Makes the folder when missing and checks that it is the user's own, private folder: a
// symbolic link or another user's folder would hand the unsaved edits to whoever controls it,
// and files planted there would be offered as the user's own.
Result<> makePrivateFolder(const QString &folder)
{
    if (Result<> made = makeFolder(QFileInfo(folder).absolutePath()); !made.ok())
        return made;
    const QByteArray name = QFile::encodeName(folder);
    ::mkdir(name.constData(), 0700);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return Unexpected(errno == ELOOP || errno == ENOTDIR
                ? tr("it is a symbolic link or not a folder")
                : qt_error_string(errno));
    struct stat info = {};
    QString error;
    if (::fstat(fd, &info) != 0)
        error = qt_error_string(errno);
    else if (info.st_uid != ::geteuid())
        error = tr("it belongs to another user");
    else if ((info.st_mode & 0777) != 0700 && ::fchmod(fd, 0700) != 0)
        error = tr("others may open it, and it cannot be made private: %1")
                    .arg(qt_error_string(errno));
    ::close(fd);
    if (!error.isEmpty())
        return Unexpected(error);
    return {};
}

// Reads a recovery file, refusing a symbolic link and a file that is not the user's own.
Result<QByteArray> readOwnFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return Unexpected(qt_error_string(errno));
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return Unexpected(tr("it is not a file of the user's own"));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Unexpected(file.errorString());
    }
    return readWholeFile(file);
}

} // namespace

const QString RecoveryFileStore::damaged = QStringLiteral(".damaged");
const QString RecoveryFileStore::older = QStringLiteral(".older");

RecoveryFileStore::RecoveryFileStore(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_folderError(makePrivateFolder(folder).error())
{
    m_writer.setMaxThreadCount(1);
    if (!m_folderError.isEmpty())
        qCWarning(lcQuillfold).noquote()
            << "refused the recovery folder" << folder << ":" << m_folderError;
}

RecoveryFileStore::~RecoveryFileStore()
{
    waitForWrites();
}

void RecoveryFileStore::refuse(const QString &reason)
{
    if (m_folderError.isEmpty())
        m_folderError = reason;
}

QString RecoveryFileStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/recovery");
}

QString RecoveryFileStore::newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString RecoveryFileStore::filePath(const QString &id) const
{
    return m_folder + u'/' + id + suffix;
}

void RecoveryFileStore::write(
    const QString &id, const QString &path, const FileFingerprint &known, ContentSnapshot snapshot)
{
    m_writer.start([this, id, path, known, snapshot = std::move(snapshot)] {
        if (!m_folderError.isEmpty()) {
            setFailure(id,
                { tr("the recovery folder “%1” cannot be used: %2").arg(m_folder, m_folderError) });
            return;
        }
        const std::optional<QByteArray> bytes = encodeRecoveryFile(path, known, snapshot);
        if (!bytes) {
            setFailure(id, { tr("the document is larger than 64 MiB"), true });
            return;
        }
        setFailure(id, { writeFileSafely(filePath(id), *bytes, userOnly).error() });
    });
}

void RecoveryFileStore::remove(const QString &id)
{
    m_writer.start([this, id] {
        QFile file(filePath(id));
        if (!file.remove() && file.exists())
            qCWarning(lcQuillfold).noquote() << "could not remove the recovery file"
                                             << file.fileName() << ":" << file.errorString();
        setFailure(id, {});
    });
}

void RecoveryFileStore::waitForWrites()
{
    m_writer.waitForDone();
}

RecoveryFileStore::Failure RecoveryFileStore::failure(const QString &id) const
{
    QMutexLocker lock(&m_failuresLock);
    return m_failures.value(id);
}

void RecoveryFileStore::setFailure(const QString &id, const Failure &failure)
{
    {
        QMutexLocker lock(&m_failuresLock);
        if (m_failures.value(id).reason == failure.reason)
            return;
        if (failure.isFailure())
            m_failures.insert(id, failure);
        else
            m_failures.remove(id);
    }
    if (failure.isFailure())
        qCWarning(lcQuillfold).noquote()
            << "could not write the recovery file" << filePath(id) << ":" << failure.reason;
    emit failureChanged(id);
}

QStringList RecoveryFileStore::ids() const
{
    QStringList ids;
    if (!m_folderError.isEmpty())
        return ids;
    const QFileInfoList files = QDir(m_folder).entryInfoList(
        { u'*' + suffix }, QDir::Files | QDir::NoSymLinks, QDir::Time | QDir::Reversed);
    for (const QFileInfo &file : files) {
        if (file.ownerId() == ::geteuid())
            ids.append(file.fileName().chopped(suffix.size()));
    }
    return ids;
}

Result<> RecoveryFileStore::read(const QString &id, RecoveryFile &file) const
{
    const Result<QByteArray> bytes = readOwnFile(filePath(id));
    if (!bytes.ok()) {
        file = RecoveryFile();
        file.status = RecoveryFile::Status::Damaged;
        return Unexpected(bytes.error());
    }
    return decodeRecoveryFile(bytes.value(), file);
}

Result<QString> RecoveryFileStore::setAside(const QString &id, const QString &why) const
{
    const QString aside = filePath(id) + why;
    QFile file(filePath(id));
    if (!file.rename(aside))
        return Unexpected(file.errorString());
    return aside;
}
