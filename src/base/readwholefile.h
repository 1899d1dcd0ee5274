// SPDX-License-Identifier: MIT
#pragma once

#include "result.h"

#include <QByteArray>

class QIODevice;

/// Reads what is left of an open device. Fails when a read fails or the device ends before the
/// size it had at the start. A file that grew while it was read is read to its new end.
Result<QByteArray> readWholeFile(QIODevice &device);

/// Opens the file at `path` and reads it whole, as above; fails when it cannot be opened either.
Result<QByteArray> readWholeFile(const QString &path);
