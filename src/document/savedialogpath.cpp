// SPDX-License-Identifier: MIT
#include "savedialogpath.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString saveDialogPath(const QString &suggested)
{
    const QFileInfo file(suggested);
    if (file.isAbsolute() && file.dir().exists())
        return suggested;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder
        = !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
    return QDir(folder).filePath(file.fileName());
}
