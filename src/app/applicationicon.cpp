// SPDX-License-Identifier: MIT
#include "applicationicon.h"

#include "base/applicationid.h"

#include <QDir>
#include <QIcon>

QIcon applicationIcon()
{
    QIcon builtIn;
    const QDir sizes(QStringLiteral(":/icons"));
    for (const QString &size : sizes.entryList(QDir::Dirs))
        builtIn.addFile(sizes.filePath(size + u'/' + applicationId() + QStringLiteral(".png")));
    return QIcon::fromTheme(applicationId(), builtIn);
}
