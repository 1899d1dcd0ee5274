// SPDX-License-Identifier: MIT
#include "maketrayicon.h"

#include "base/drawniconengine.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

const QColor badgeColor(0x1c, 0x1c, 0x1c);
const QColor edgeColor(0xe8, 0xe8, 0xe8);
const QColor minutesColor(Qt::white);
const QColor secondsColor(0xff, 0xd5, 0x4f);
const QColor trackColor(0x55, 0x55, 0x55);
const QColor barColor(0x7c, 0xd9, 0x92);
const QColor pausedColor(0xbd, 0xbd, 0xbd);

// Digits no narrower than this share of their natural width, so that three characters still
// fill the height of a 16 px slot.
constexpr qreal narrowest = 0.6;

QPainterPath textPath(const QString &text)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setBold(true);
    font.setPixelSize(100);
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path;
}

// Scales the text's outline to the full height of the box, narrowing it as far as needed to
// fit its width, and only past `narrowest` making it lower; centred in the box.
QPainterPath fittedText(const QString &text, const QRectF &box)
{
    const QPainterPath path = textPath(text);
    const QRectF bounds = path.boundingRect();
    qreal sy = box.height() / bounds.height();
    qreal sx = std::min(sy, box.width() / bounds.width());
    if (sx < sy * narrowest)
        sy = sx / narrowest;
    QTransform transform;
    transform.translate(box.center().x(), box.center().y());
    transform.scale(sx, sy);
    transform.translate(-bounds.center().x(), -bounds.center().y());
    return transform.map(path);
}

// The part of the bar for the time left: whole while the countdown runs, in dashes while it is
// paused.
void drawTimeLeft(QPainter &painter, const QRectF &track, qreal fractionLeft, bool paused)
{
    QRectF filled = track;
    filled.setWidth(filled.width() * std::clamp(fractionLeft, 0.0, 1.0));
    if (!paused) {
        painter.fillRect(filled, barColor);
        return;
    }
    const qreal dash = std::max(2.0, track.height());
    for (qreal x = filled.left(); x < filled.right(); x += 2 * dash)
        painter.fillRect(
            QRectF(x, filled.top(), std::min(dash, filled.right() - x), filled.height()),
            pausedColor);
}

} // namespace

TrayIconLayout trayIconLayout(int size)
{
    // Whole pixels, so that the edge and the bar stay sharp at every size.
    const int edge = std::max(1, qRound(size / 16.0));
    const int gap = std::max(1, size / 16);
    const int inset = edge + gap;
    const int barHeight = std::max(2, qRound(size / 8.0));
    const QRectF badge(edge / 2.0, edge / 2.0, size - edge, size - edge);
    const QRectF bar(inset, size - inset - barHeight, size - 2 * inset, barHeight);
    const QRectF digits(inset, inset, size - 2 * inset, bar.top() - gap - inset);
    return { badge, digits, bar };
}

QString trayIconText(qint64 seconds)
{
    if (seconds < 60)
        return QString::number(std::max<qint64>(seconds, 0));
    const qint64 minutes = (seconds + 59) / 60;
    if (minutes < 100)
        return QString::number(minutes);
    const qint64 hours = (minutes + 59) / 60;
    return hours < 100 ? QStringLiteral("%1h").arg(hours) : QStringLiteral("99+");
}

QImage makeTrayImage(qint64 seconds, qreal fractionLeft, int size, bool paused)
{
    const TrayIconLayout layout = trayIconLayout(size);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Small enough that the corners stay clear of the digits' box.
    const qreal radius = size / 8.0;
    painter.setPen(QPen(edgeColor, layout.badge.left() * 2));
    painter.setBrush(badgeColor);
    painter.drawRoundedRect(layout.badge, radius, radius);
    painter.setPen(Qt::NoPen);
    painter.fillRect(layout.bar, trackColor);
    drawTimeLeft(painter, layout.bar, fractionLeft, paused);
    // An outline of the digits' own colour makes their strokes bolder than the bold font's.
    const QColor digitColor = paused ? pausedColor : seconds < 60 ? secondsColor : minutesColor;
    const qreal outline = size / 24.0;
    painter.setPen(QPen(digitColor, outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(digitColor);
    const QRectF box = layout.digits.adjusted(outline / 2, outline / 2, -outline / 2, -outline / 2);
    painter.drawPath(fittedText(trayIconText(seconds), box));
    return image;
}

QIcon makeTrayIcon(qint64 seconds, qreal fractionLeft, bool paused)
{
    const auto draw = [=](int side) { return makeTrayImage(seconds, fractionLeft, side, paused); };
    return QIcon(new DrawnIconEngine(draw, { trayIconSizes.begin(), trayIconSizes.end() }));
}
