// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QImage>
#include <QRectF>

#include <array>

/// The slot sizes, in pixels, that trays ask an icon for.
inline constexpr std::array<int, 6> trayIconSizes { 16, 22, 24, 32, 48, 64 };

/// Where the tray picture of a square slot puts its parts.
struct TrayIconLayout
{
    QRectF badge; ///< the dark rounded badge with its light edge
    QRectF digits; ///< the box the digits are fitted into
    QRectF bar; ///< the track of the bar that shows the fraction of the time left
};

TrayIconLayout trayIconLayout(int size);

/// The few characters the tray shows for the time left: whole minutes rounded up, the seconds
/// in the last minute, whole hours ("3h") from 100 minutes on.
QString trayIconText(qint64 seconds);

/// The time left for a square slot of `size` pixels: light digits on a dark rounded badge with
/// a light edge, so that they read on dark and light panels alike, over a bar that shows the
/// fraction of the time left (0 to 1). The seconds of the last minute are drawn in amber. A
/// paused countdown is drawn in grey, its bar in dashes.
QImage makeTrayImage(qint64 seconds, qreal fractionLeft, int size, bool paused = false);

/// makeTrayImage in one icon, drawn at each size a tray asks for; trayIconSizes are its sizes.
QIcon makeTrayIcon(qint64 seconds, qreal fractionLeft, bool paused = false);
