// SPDX-License-Identifier: MIT
#include "clipview.h"

QMargins clipViewMargins()
{
    return QMargins(24, 60, 24, 0);
}

QRect clipViewFrame(const QSize &scrollAreaSize)
{
    const QMargins margins = clipViewMargins();
    const QSize size = scrollAreaSize.shrunkBy(margins).expandedTo(QSize(0, 0));
    return QRect(QPoint(margins.left(), margins.top()), size);
}
