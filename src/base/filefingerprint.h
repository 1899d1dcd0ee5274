// SPDX-License-Identifier: MIT
#pragma once

#include "result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <limits>

/// What is known of a file's content: its size, time of last change and file number as the
/// file system tells them, and a hash of its bytes. Another program's change shows in the
/// size, the time or (for a file replaced by a rename) the number first; the hash tells a
/// real change from a file that was only touched.
struct FileFingerprint
{
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint64 fileNumber = 0;
    QByteArray sha256;

    /// What the file system tells of the file at `path` now, without a hash; the size is -1
    /// when there is no such file.
    static FileFingerprint stat(const QString &path);

    /// The fingerprint of the file at `path`, which holds `bytes` just read or written.
    static FileFingerprint of(const QString &path, QByteArrayView bytes);

    /// Reads the file at `path` whole and sets `fingerprint` to that of exactly the bytes read,
    /// even while another program rewrites or replaces the file: the bytes count only when the
    /// open file and the one at `path` are still the one that was opened, as it was, after the
    /// read; else it reads again, a few times. On failure `fingerprint` still tells what is
    /// known of the file, without a hash (its size is -1 when there is no file). A file larger
    /// than `maxSize` is not read. `afterRead` runs after each read, before the file is looked
    /// at again (a test changes the file there).
    static Result<QByteArray> readStable(const QString &path, FileFingerprint &fingerprint,
        qint64 maxSize = std::numeric_limits<qint64>::max(),
        const std::function<void()> &afterRead = {});

    /// Whether a file is described.
    bool exists() const { return size >= 0; }

    /// Whether the bytes are known.
    bool isValid() const { return !sha256.isEmpty(); }

    /// Whether the file system tells the same of both.
    bool sameStat(const FileFingerprint &other) const
    {
        return size == other.size && modifiedNs == other.modifiedNs
            && fileNumber == other.fileNumber;
    }

    friend bool operator==(const FileFingerprint &, const FileFingerprint &) = default;
};
