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

enum class Attempt { Done, Again, Failed };

// One read of the whole file. The identity is taken from the open file before the read, so it
// describes the bytes read unless the file changed during the read, or another took its place:
// the open file and the path are both looked at again after it.
Attempt readOnce(const QString &path, QByteArray &bytes, FileFingerprint &found, QString &error,
    qint64 maxSize, const std::function<void()> &afterRead)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        found = FileFingerprint::stat(path);
        return Attempt::Failed;
    }
    found = statOpen(file);
    if (found.size > maxSize) {
        error = tr("the file is larger than %1 MiB").arg(maxSize / (1024 * 1024));
        return Attempt::Failed;
    }
    QByteArray read;
    // A short read is a file cut short while it was read, as likely as a failing disk.
    error = readWholeFile(file, read);
    if (afterRead)
        afterRead();
    if (!error.isEmpty())
        return Attempt::Again;
    if (!statOpen(file).sameStat(found) || !FileFingerprint::stat(path).sameStat(found)) {
        error = tr("the file kept changing while it was read");
        return Attempt::Again;
    }
    found.sha256 = QCryptographicHash::hash(read, QCryptographicHash::Sha256);
    bytes = std::move(read);
    return Attempt::Done;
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

FileFingerprint FileFingerprint::readStable(const QString &path, QByteArray &bytes, QString &error,
    qint64 maxSize, const std::function<void()> &afterRead)
{
    FileFingerprint found;
    for (int attempt = 0; attempt < readAttempts; ++attempt) {
        switch (readOnce(path, bytes, found, error, maxSize, afterRead)) {
        case Attempt::Done:
        case Attempt::Failed:
            return found;
        case Attempt::Again:
            break;
        }
    }
    return stat(path);
}
