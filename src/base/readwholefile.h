// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

/// Reads what is left of an open device into `bytes`. Gives the reason when a read fails or
/// the device ends before the size it had at the start, or an empty string; `bytes` is only
/// changed on success. A file that grew while it was read is read to its new end.
QString readWholeFile(QIODevice &device, QByteArray &bytes);

/// Opens the file at `path` and reads it whole into `bytes`, as above; gives the reason when
/// it cannot be opened either.
QString readWholeFile(const QString &path, QByteArray &bytes);
