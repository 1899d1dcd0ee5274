// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

/// The tray's picture of the time left: formatTime of the seconds in black, the system font at
/// 14 pixels, in a 52 x 22 image that is transparent but for the text. The text stands in a
/// rectangle of 47 x 15 from x 6, 5 above the bottom edge; wider texts are cut at its edge.
/// Only the alpha counts: the tray tints the picture to suit the panel.
QImage makeTimeImage(qint64 seconds);

/// Where makeTimeImage draws the text, in the image's coordinates.
QRect timeTextRect();
