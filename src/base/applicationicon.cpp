// SPDX-License-Identifier: MIT
#include "applicationicon.h"

#include "applicationid.h"
#include "drawniconengine.h"

#include <QDir>
#include <QIcon>

#include <map>

namespace {

// The pictures in `folder`'s subfolders named by their size ("22x22"), at `name` within each,
// by their side. The build renders them for the icon theme and builds them into the program.
std::map<int, QString> picturesIn(const QDir &folder, const QString &name)
{
    std::map<int, QString> pictures;
    for (const QString &size : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const int side = size.section(u'x', 0, 0).toInt();
        const QString file = folder.filePath(size + u'/' + name);
        if (side > 0 && QFile::exists(file))
            pictures.emplace(side, file);
    }
    return pictures;
}

// The smallest picture no smaller than `side`, or the largest, scaled to `side` where it
// differs. Only sides past those the pictures come in are scaled from the largest, which
// starts a pool of threads.
QImage drawPicture(const std::map<int, QString> &pictures, int side)
{
    if (pictures.empty())
        return {};
    auto fitting = pictures.lower_bound(side);
    if (fitting == pictures.end())
        fitting = std::prev(fitting);
    const QImage image(fitting->second);
    return fitting->first == side
        ? image
        : image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QIcon applicationIcon()
{
    const QString picture = applicationId() + QStringLiteral(".png");
    const std::map<int, QString> pictures = picturesIn(QStringLiteral(":/icons"), picture);
    QList<int> sides;
    for (const auto &picture : pictures)
        sides.append(picture.first);
    const auto draw = [pictures](int side) { return drawPicture(pictures, side); };
    return QIcon(new DrawnIconEngine(draw, sides));
}
