// SPDX-License-Identifier: MIT
#pragma once

#include <QIconEngine>
#include <QImage>
#include <QList>
#include <QPixmap>

#include <functional>
#include <map>

/// An icon whose pictures are drawn by a function, each at the size it is asked for, and kept
/// by the icon itself. Qt's own icons put every picture they hand out into the pixmap cache,
/// and while that cache holds anything a timer wakes the program every 30 s to empty it a
/// picture at a time: a tray item woke the program even while it was hidden and idle.
class DrawnIconEngine : public QIconEngine
{
public:
    /// Draws the picture for a square of `side` pixels.
    using Draw = std::function<QImage(int side)>;

    /// An icon of `draw`'s pictures, offered at `sides`, the sizes it draws best.
    DrawnIconEngine(Draw draw, QList<int> sides);

    QIconEngine *clone() const override;
    QString key() const override;
    bool isNull() override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    /// The picture for the largest square within `size`, in every mode and state alike.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;

private:
    QPixmap picture(int side);

    Draw m_draw;
    QList<int> m_sides;
    std::map<int, QPixmap> m_drawn;
};
