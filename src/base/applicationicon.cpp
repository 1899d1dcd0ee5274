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
    // Each picture with its size, so that the icon takes the one that fits without reading the
    // others: scaling a large one down starts a pool of threads.
    QIcon built;
    const QDir icons(QStringLiteral(QUILLFOLD_BUILD_ICONS));
    for (const QString &folder : icons.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const int side = folder.section(u'x', 0, 0).toInt();
        const QString file
            = icons.filePath(folder + u'/' + applicationId() + QStringLiteral(".png"));
        if (side > 0 && QFile::exists(file))
            built.addFile(file, QSize(side, side));
    }
    return built;
}
