// SPDX-License-Identifier: MIT
#include "overlayunderlines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace {

// A spell-check underline is a wave, as the platform themes of Linux and Windows draw it.
bool isWave(const QTextCharFormat &format)
{
    const QTextCharFormat::UnderlineStyle style = format.underlineStyle();
    return style == QTextCharFormat::WaveUnderline || style == QTextCharFormat::SpellCheckUnderline;
}

// The width in pixels of one up and down of a wave `radius` high on either side of its middle.
int wavePeriod(qreal radius)
{
    return qCeil(qMax(qreal(4), radius * 4));
}

// A strip of whole periods of a wave `radius` high on either side of its middle.
QPixmap waveTile(const QColor &color, qreal radius)
{
    const QString key = QStringLiteral("quillfold-wave-%1-%2").arg(color.rgba(), 0, 16).arg(radius);
    QPixmap tile;
    if (QPixmapCache::find(key, &tile))
        return tile;
    const int period = wavePeriod(radius);
    const qreal halfPeriod = period / qreal(2);
    const int width = qCeil(qreal(256) / period) * period;
    tile = QPixmap(width, qCeil(2 * radius) + 1);
    tile.fill(Qt::transparent);
    QPainterPath path(QPointF(0, radius));
    for (qreal x = 0, up = -radius; x < width; x += halfPeriod, up = -up)
        path.quadTo(x + halfPeriod / 2, radius + up, x + halfPeriod, radius);
    QPainter wave(&tile);
    wave.setRenderHint(QPainter::Antialiasing);
    wave.setPen(QPen(color, 1));
    wave.drawPath(path);
    QPixmapCache::insert(key, tile);
    return tile;
}

// Draws underlines from the left to the right end of stretches, each in the colour of its
// format or the pen's. A wave is copied from a strip of it made once for each colour, starting
// where the strip is at the same place in its period, so that the waves of a line are in step.
class UnderlinePainter
{
public:
    UnderlinePainter(QPainter *painter, const QFont &font)
        : m_painter(painter)
        , m_metrics(font, painter->device())
        , m_radius(qBound(qreal(1), m_metrics.underlinePos(), (m_metrics.descent() - 1) / 2))
        , m_period(wavePeriod(m_radius))
    {}

    void draw(const QTextCharFormat &format, qreal left, qreal right, qreal baseline)
    {
        const QColor color = format.underlineColor().isValid() ? format.underlineColor()
                                                               : m_painter->pen().color();
        const qreal y = baseline + m_metrics.underlinePos();
        if (!isWave(format)) {
            const qreal thickness = qMax(qreal(1), m_metrics.lineWidth());
            m_painter->fillRect(QRectF(left, y, right - left, thickness), color);
            return;
        }
        if (color != m_waveColor) {
            m_waveColor = color;
            m_wave = waveTile(color, m_radius);
        }
        const int top = qRound(y - m_radius);
        for (int x = qFloor(left), end = qCeil(right); x < end;) {
            const int phase = ((x % m_period) + m_period) % m_period;
            const int width = qMin(end - x, int(m_wave.width()) - phase);
            m_painter->drawPixmap(x, top, m_wave, phase, 0, width, m_wave.height());
            x += width;
        }
    }

private:
    QPainter *m_painter;
    QFontMetricsF m_metrics;
    qreal m_radius;
    int m_period;
    QColor m_waveColor;
    QPixmap m_wave;
};

} // namespace

bool underlinesOnly(const QTextCharFormat &format)
{
    for (const int property : format.properties().keys()) {
        if (property != QTextFormat::TextUnderlineStyle && property != QTextFormat::FontUnderline
            && property != QTextFormat::TextUnderlineColor)
            return false;
    }
    return format.underlineStyle() != QTextCharFormat::NoUnderline;
}

void drawUnderlines(QPainter *painter, const QTextLayout &layout, const QFont &font,
    const QList<QTextLayout::FormatRange> &ranges, const QRectF &clip)
{
    if (ranges.isEmpty())
        return;
    UnderlinePainter underline(painter, font);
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
            underline.draw(range.format, qMin(a, b), qMax(a, b), box.top() + line.ascent());
        }
    }
}
