// SPDX-License-Identifier: MIT
#include "overlayunderlines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

bool isWave(const QTextCharFormat &format)
{
    const QTextCharFormat::UnderlineStyle style = format.underlineStyle();
    return style == QTextCharFormat::WaveUnderline || style == QTextCharFormat::SpellCheckUnderline;
}

QPixmap waveStrip(const QColor &color, qreal radius, int period)
{
    const qreal halfPeriod = period / qreal(2);
    const int width = qCeil(qreal(256) / period) * period;
    QPixmap strip(width, qCeil(2 * radius) + 1);
    strip.fill(Qt::transparent);
    QPainterPath path(QPointF(0, radius));
    for (qreal x = 0, up = -radius; x < width; x += halfPeriod, up = -up)
        path.quadTo(x + halfPeriod / 2, radius + up, x + halfPeriod, radius);
    QPainter wave(&strip);
    wave.setRenderHint(QPainter::Antialiasing);
    wave.setPen(QPen(color, 1));
    wave.drawPath(path);
    return strip;
}

} // namespace

bool OverlayUnderlines::underlinesOnly(const QTextCharFormat &format)
{
    for (const int property : format.properties().keys()) {
        if (property != QTextFormat::TextUnderlineStyle && property != QTextFormat::FontUnderline
            && property != QTextFormat::TextUnderlineColor)
            return false;
    }
    return format.underlineStyle() != QTextCharFormat::NoUnderline;
}

void OverlayUnderlines::draw(QPainter *painter, const QTextLayout &layout, const QFont &font,
    const QList<QTextLayout::FormatRange> &ranges, const QRectF &clip)
{
    if (ranges.isEmpty())
        return;
    measure(font, painter->device());
    const QPointF origin = layout.position();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const QRectF box = line.rect().translated(origin);
        if (clip.isValid() && (box.bottom() < clip.top() || box.top() > clip.bottom()))
            continue;
        const int start = line.textStart();
        const int end = start + line.textLength();
        for (const QTextLayout::FormatRange &range : ranges) {
            const int from = qMax(start, range.start);
            const int to = qMin(end, range.start + range.length);
            if (from >= to)
                continue;
            const qreal a = line.cursorToX(from) + origin.x();
            const qreal b = line.cursorToX(to) + origin.x();
            drawUnderline(painter, range.format, qMin(a, b), qMax(a, b), box.top() + line.ascent());
        }
    }
}

void OverlayUnderlines::measure(const QFont &font, const QPaintDevice *device)
{
    const int dpi = device ? device->logicalDpiY() : 0;
    if (font == m_font && dpi == m_dpi)
        return;
    m_font = font;
    m_dpi = dpi;
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    m_underlinePosition = metrics.underlinePos();
    m_lineWidth = qMax(qreal(1), metrics.lineWidth());
    m_radius = qBound(qreal(1), m_underlinePosition, (metrics.descent() - 1) / 2);
    m_period = qCeil(qMax(qreal(4), m_radius * 4));
    m_waveColor = QColor();
}

void OverlayUnderlines::drawUnderline(
    QPainter *painter, const QTextCharFormat &format, qreal left, qreal right, qreal baseline)
{
    const QColor color
        = format.underlineColor().isValid() ? format.underlineColor() : painter->pen().color();
    const qreal y = baseline + m_underlinePosition;
    if (isWave(format))
        drawWave(painter, color, left, right, y);
    else
        painter->fillRect(QRectF(left, y, right - left, m_lineWidth), color);
}

// The wave is copied from the strip piece by piece, each from where the strip is at the same
// place in its period as the piece, so that the waves of a line are in step.
void OverlayUnderlines::drawWave(
    QPainter *painter, const QColor &color, qreal left, qreal right, qreal middle)
{
    if (color != m_waveColor) {
        m_waveColor = color;
        m_wave = waveStrip(color, m_radius, m_period);
    }
    const int top = qRound(middle - m_radius);
    for (int x = qFloor(left), end = qCeil(right); x < end;) {
        const int phase = ((x % m_period) + m_period) % m_period;
        const int width = qMin(end - x, int(m_wave.width()) - phase);
        painter->drawPixmap(x, top, m_wave, phase, 0, width, m_wave.height());
        x += width;
    }
}
