// SPDX-License-Identifier: MIT
#include "filefingerprint.h"

#include <QCryptographicHash>
#include <QFileInfo>

FileFingerprint FileFingerprint::of(const QString &path, QByteArrayView bytes)
{
    const QFileInfo info(path);
    return { info.exists() ? info.size() : -1, info.lastModified(),
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256) };
}
