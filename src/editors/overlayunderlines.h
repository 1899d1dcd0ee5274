// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QTextLayout>

class QPainter;

/// Whether a format drawn over text does no more than underline it: such a format is drawn as
/// its underline alone, since QTextLayout draws the line's text once more for every format
/// range it is given, which over a line of many underlined words takes many times as long.
bool underlinesOnly(const QTextCharFormat &format);

/// Draws the underlines of `ranges`, formats that underline only, under the characters of
/// `layout` that they cover, on the lines that reach into `clip`, placed as for text in `font`:
/// a wave for a spell-check or wave underline, a line for any other.
void drawUnderlines(QPainter *painter, const QTextLayout &layout, const QFont &font,
    const QList<QTextLayout::FormatRange> &ranges, const QRectF &clip);
