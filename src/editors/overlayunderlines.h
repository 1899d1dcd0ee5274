// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QTextLayout>

class QPainter;

/// Draws the overlays of a layout that do no more than underline, as their underline alone:
/// QTextLayout draws a line's text once more for every format range it is given, which over a
/// line of many underlined words takes many times as long. A spell-check or wave underline is a
/// wave, as the platform themes of Linux and Windows draw it, any other a line. What the drawing
/// needs of the font and the colour is kept from one block to the next.
class OverlayUnderlines
{
public:
    /// Whether a format drawn over text does no more than underline it.
    static bool underlinesOnly(const QTextCharFormat &format);

    /// Draws the underlines of `ranges`, formats that underline only, under the characters of
    /// `layout` that they cover, on the lines that reach into `clip`, placed as for text in
    /// `font`.
    void draw(QPainter *painter, const QTextLayout &layout, const QFont &font,
        const QList<QTextLayout::FormatRange> &ranges, const QRectF &clip);

private:
    void measure(const QFont &font, const QPaintDevice *device);
    void drawUnderline(
        QPainter *painter, const QTextCharFormat &format, qreal left, qreal right, qreal baseline);
    void drawWave(QPainter *painter, const QColor &color, qreal left, qreal right, qreal middle);

    QFont m_font;
    int m_dpi = 0;
    qreal m_underlinePosition = 0;
    qreal m_lineWidth = 1;
    // How high the wave goes on either side of its middle, and the width of one up and down.
    qreal m_radius = 1;
    int m_period = 4;
    QColor m_waveColor;
    // A strip of whole periods of the wave in that colour.
    QPixmap m_wave;
};
