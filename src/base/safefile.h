// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

class QIODevice;

/// Replaces the file at `path` with `bytes`, or leaves it whole. The bytes go to a temporary
/// file beside it, are synced to storage, and only then take the file's place; the folder is
/// synced after. Gives the reason of a failure at any step, in words for the user, or an empty
/// string; after a failure no temporary file is left. A new file gets `permissions` when given
/// (set before any byte is written), else the usual ones; an existing file keeps its own.
QString writeFileSafely(
    const QString &path, QByteArrayView bytes, QFileDevice::Permissions permissions = {});

/// Reads what is left of an open device into `bytes`. Gives the reason when a read fails or
/// the device ends before the size it had at the start, or an empty string; `bytes` is only
/// changed on success. A file that grew while it was read is read to its new end.
QString readWholeFile(QIODevice &device, QByteArray &bytes);

/// Opens the file at `path` and reads it whole into `bytes`, as above; gives the reason when
/// it cannot be opened either.
QString readWholeFile(const QString &path, QByteArray &bytes);
