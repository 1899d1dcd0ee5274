// SPDX-License-Identifier: MIT
#include "maketimeimage.h"

#include "formattime.h"

#include <QFontDatabase>
#include <QPainter>

namespace {

constexpr QSize imageSize(52, 22);

} // namespace

QRect timeTextRect()
{
    // 6, 5 from the lower left, as the tray's own drawing counts.
    constexpr int bottom = 5;
    constexpr QSize size(47, 15);
    // Qt counts y from the top, so the offset from below is converted: 22 - 5 - 15 puts the top
    // edge at 2.
    return QRect(QPoint(6, imageSize.height() - bottom - size.height()), size);
}

QImage makeTimeImage(qint64 seconds)
{
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; without the fill, noise would show around the text.
    image.fill(Qt::transparent);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(14);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setClipRect(timeTextRect());
    // Left alignment keeps the leading digits when a text is too wide.
    painter.drawText(timeTextRect(), Qt::AlignLeft | Qt::AlignVCenter, formatTime(seconds));
    return image;
}
