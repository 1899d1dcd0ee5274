// SPDX-License-Identifier: MIT
#include "countdown/maketimeimage.h"

#include <QRect>
#include <gtest/gtest.h>

namespace {

// Where the image holds any alpha: inside the text rectangle, outside it.
struct Ink
{
    bool inside = false;
    bool outside = false;
};

// Any alpha above zero counts, so even a faint smoothed edge outside the rectangle is noticed.
Ink inkOf(const QImage &image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            (timeTextRect().contains(x, y) ? ink.inside : ink.outside) = true;
        }
    }
    return ink;
}

TEST(MakeTimeImage, DrawsTheTimeInsideItsRectangleOnly)
{
    // The rectangle covers columns 6 to 52, one more than the 52-pixel image has.
    EXPECT_EQ(timeTextRect(), QRect(6, 2, 47, 15));
    // 600000 seconds are 10000 minutes, a text much longer than usual that must still stay inside.
    for (const qint64 seconds : { qint64(1500), qint64(0), qint64(7200), qint64(600000) }) {
        const QImage image = makeTimeImage(seconds);
        EXPECT_EQ(image.size(), QSize(52, 22));
        EXPECT_TRUE(image.hasAlphaChannel());
        const Ink ink = inkOf(image);
        EXPECT_TRUE(ink.inside) << seconds;
        EXPECT_FALSE(ink.outside) << seconds;
    }
    // One second of difference must show in the picture.
    EXPECT_NE(makeTimeImage(1500), makeTimeImage(1499));
}

} // namespace
