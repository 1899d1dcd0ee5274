// SPDX-License-Identifier: MIT
#include "applicationicon.h"

#include "applicationid.h"

#include <QDir>
#include <QIcon>

QIcon applicationIcon()
{
    const QIcon themed = QIcon::fromTheme(applicationId());
    if (!themed.isNull())
        return themed;
    QIcon built;
    const QDir icons(QStringLiteral(QUILLFOLD_BUILD_ICONS));
    for (const QString &size : icons.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString file = icons.filePath(size + u'/' + applicationId() + QStringLiteral(".png"));
        if (QFile::exists(file))
            built.addFile(file);
    }
    return built;
}
