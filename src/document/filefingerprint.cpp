// SPDX-License-Identifier: MIT
#include "filefingerprint.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

FileFingerprint FileFingerprint::stat(const QString &path)
{
#ifdef Q_OS_UNIX
    struct ::stat info
    { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
#ifdef Q_OS_MACOS
    const timespec &modified = info.st_mtimespec;
#else
    const timespec &modified = info.st_mtim;
#endif
    return { qint64(info.st_size), qint64(modified.tv_sec) * 1'000'000'000 + modified.tv_nsec,
        quint64(info.st_ino), {} };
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
