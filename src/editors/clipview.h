// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

/// The inset of a pane's text within its scroll area: 24 points left and right, and a band of 60
/// at the top that holds the pane's header. The text reaches the bottom edge, so that no band
/// cuts a line there.
QMargins clipViewMargins();

/// Where the visible text sits in a scroll area of the given size: 48 points narrower and 60
/// shorter, 24 points from the left edge and 60 from the top edge.
QRect clipViewFrame(const QSize &scrollAreaSize);
