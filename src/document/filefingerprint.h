// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

/// What is known of a file's content: its size and time of last change as the file system
/// tells them, and a hash of its bytes. Another program's change shows in the size or the time
/// first; the hash tells a real change from a file that was only touched.
struct FileFingerprint
{
    qint64 size = -1;
    QDateTime modified;
    QByteArray sha256;

    /// The fingerprint of the file at `path`, which holds `bytes` just read or written.
    static FileFingerprint of(const QString &path, QByteArrayView bytes);

    /// Whether anything is known.
    bool isValid() const { return !sha256.isEmpty(); }

    /// Whether the file system tells the same size and time as this fingerprint.
    bool sameStat(const FileFingerprint &other) const
    {
        return size == other.size && modified == other.modified;
    }

    friend bool operator==(const FileFingerprint &, const FileFingerprint &) = default;
};
