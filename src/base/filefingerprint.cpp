// SPDX-License-Identifier: MIT
#include "filefingerprint.h"

#include "readwholefile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("FileFingerprint", text);
}

// Reads of a file that another program is writing right now; after that the file counts as
// changing, and whoever watches it looks again later.
constexpr int readAttempts = 4;

#ifdef Q_OS_UNIX
FileFingerprint fingerprintOf(const struct ::stat &info)
{
#ifdef Q_OS_MACOS
    const timespec &modified = info.st_mtimespec;
#else
    const timespec &modified = info.st_mtim;
#endif
    return { qint64(info.st_size), qint64(modified.tv_sec) * 1'000'000'000 + modified.tv_nsec,
        quint64(info.st_ino), {} };
}
#endif

// What the file system tells of an open file: the one that was opened, whatever took its
// place at its path since.
FileFingerprint statOpen(QFile &file)
{
#ifdef Q_OS_UNIX
    struct ::stat info = {};
    if (::fstat(file.handle(), &info) != 0)
        return {};
    return fingerprintOf(info);
#else
    return FileFingerprint::stat(file.fileName());
#endif
}

// What one read gave, and whether another read may do better.
struct Attempt
{
    Result<QByteArray> bytes;
    bool again = false;
};

// One read of the whole file. The identity is taken from the open file before the read, so it
// describes the bytes read unless the file changed during the read, or another took its place:
// the open file and the path are both looked at again after it.
Attempt readOnce(const QString &path, FileFingerprint &found, qint64 maxSize,
    const std::function<void()> &afterRead)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        found = FileFingerprint::stat(path);
        return { Unexpected(file.errorString()) };
    }
    found = statOpen(file);
    if (found.size > maxSize)
        return { Unexpected(tr("the file is larger than %1 MiB").arg(maxSize / (1024 * 1024))) };
    // A short read is a file cut short while it was read, as likely as a failing disk.
    Result<QByteArray> read = readWholeFile(file);
    if (afterRead)
        afterRead();
    if (!read.ok())
        return { std::move(read), true };
    if (!statOpen(file).sameStat(found) || !FileFingerprint::stat(path).sameStat(found))
        return { Unexpected(tr("the file kept changing while it was read")), true };
    found.sha256 = QCryptographicHash::hash(read.value(), QCryptographicHash::Sha256);
    return { std::move(read) };
}

} // namespace

FileFingerprint FileFingerprint::stat(const QString &path)
{
#ifdef Q_OS_UNIX
    struct ::stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return fingerprintOf(info);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return { info.size(), info.lastModified().toMSecsSinceEpoch() * 1'000'000, 0, {} };
#endif
}

FileFingerprint FileFingerprint::of(const QString &path, QByteArrayView bytes)
{
    FileFingerprint fingerprint = stat(path);
    fingerprint.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return fingerprint;
}

Result<QByteArray> FileFingerprint::readStable(const QString &path, FileFingerprint &fingerprint,
    qint64 maxSize, const std::function<void()> &afterRead)
{
    for (int attempt = 1;; ++attempt) {
        Attempt read = readOnce(path, fingerprint, maxSize, afterRead);
        if (read.again && attempt == readAttempts)
            fingerprint = stat(path);
        if (!read.again || attempt == readAttempts)
            return std::move(read.bytes);
    }
}
