// SPDX-License-Identifier: MIT
#include "drawniconengine.h"

#include <QPainter>

#include <algorithm>

DrawnIconEngine::DrawnIconEngine(Draw draw, QList<int> sides)
    : m_draw(std::move(draw))
    , m_sides(std::move(sides))
{}

QIconEngine *DrawnIconEngine::clone() const
{
    return new DrawnIconEngine(*this);
}

QString DrawnIconEngine::key() const
{
    return QStringLiteral("DrawnIconEngine");
}

bool DrawnIconEngine::isNull()
{
    return !m_draw;
}

QSize DrawnIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    const int side = std::min(size.width(), size.height());
    return { side, side };
}

QList<QSize> DrawnIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    QList<QSize> sizes;
    for (const int side : std::as_const(m_sides))
        sizes.append(QSize(side, side));
    return sizes;
}

QPixmap DrawnIconEngine::pixmap(const QSize &size, QIcon::Mode, QIcon::State)
{
    return picture(std::min(size.width(), size.height()));
}

void DrawnIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State)
{
    const qreal ratio = painter->device()->devicePixelRatioF();
    const int side = std::min(rect.width(), rect.height());
    QPixmap drawn = picture(qRound(side * ratio));
    drawn.setDevicePixelRatio(ratio);
    const QRect square(0, 0, side, side);
    painter->drawPixmap(square.translated(rect.center() - square.center()), drawn);
}

QPixmap DrawnIconEngine::picture(int side)
{
    if (side <= 0 || !m_draw)
        return {};
    auto drawn = m_drawn.find(side);
    if (drawn == m_drawn.end())
        drawn = m_drawn.emplace(side, QPixmap::fromImage(m_draw(side))).first;
    return drawn->second;
}
