// SPDX-License-Identifier: MIT
#include "readwholefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QIODevice>

#include <algorithm>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ReadWholeFile", text);
}

} // namespace

// The size at the start is what must arrive; a file that grows while it is read is taken
// with what it grew by, as it then stands, since only a short read shows a file cut off
// (by a failing disk or another program rewriting it in place).
Result<QByteArray> readWholeFile(QIODevice &device)
{
    constexpr qint64 chunk = 64 * 1024;
    const qint64 expected
        = device.isSequential() ? 0 : std::max(device.size() - device.pos(), qint64(0));
    QByteArray read;
    qint64 total = 0;
    for (;;) {
        const qint64 room = std::max(expected - total, chunk);
        read.resize(total + room);
        const qint64 got = device.read(read.data() + total, room);
        if (got < 0) {
            const QString reason = device.errorString();
            return Unexpected(reason.isEmpty() ? tr("the file could not be read") : reason);
        }
        if (got == 0)
            break;
        total += got;
    }
    if (total < expected)
        return Unexpected(tr("only %1 of %2 bytes could be read").arg(total).arg(expected));
    read.resize(total);
    return read;
}

Result<QByteArray> readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Unexpected(file.errorString());
    return readWholeFile(file);
}
