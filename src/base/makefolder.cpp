// SPDX-License-Identifier: MIT
#include "makefolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {

Unexpected cannotBeMade(const QByteArray &folder, int error)
{
    return Unexpected(
        QCoreApplication::translate("makeFolder", "the folder “%1” cannot be made: %2")
            .arg(QFile::decodeName(folder), qt_error_string(error)));
}

} // namespace

// QDir::mkpath says only that it failed. A folder that exists gives EEXIST before any other
// error (a read-only file system, a folder that may not be written), so the first other error
// is the one that stopped it.
Result<> makeFolder(const QString &path)
{
    const QByteArray absolute = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    QByteArray folder;
    for (const QByteArray &name : absolute.split('/')) {
        if (name.isEmpty())
            continue;
        folder += '/' + name;
        if (::mkdir(folder.constData(), 0777) != 0 && errno != EEXIST)
            return cannotBeMade(folder, errno);
    }
    struct stat status = {};
    if (::stat(absolute.constData(), &status) != 0)
        return cannotBeMade(absolute, errno);
    if (!S_ISDIR(status.st_mode))
        return cannotBeMade(absolute, ENOTDIR);
    return {};
}
