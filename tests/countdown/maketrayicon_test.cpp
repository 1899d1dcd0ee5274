// SPDX-License-Identifier: MIT
#include "countdown/maketrayicon.h"
#include "printers.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Relative luminance as the Web Content Accessibility Guidelines define it.
qreal luminance(QRgb rgb)
{
    // Turns one 8-bit channel into linear light: a straight piece near black, a power curve above
    // it.
    const auto channel = [](int value) {
        const qreal c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb))
        + 0.0722 * channel(qBlue(rgb));
}

qreal contrastRatio(qreal a, qreal b)
{
    // The order of the arguments does not matter. White on black gives 1.05 / 0.05 = 21, equal
    // colours give 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QImage onPanel(const QImage &icon, QColor panel)
{
    QImage composite(icon.size(), QImage::Format_RGB32);
    composite.fill(panel);
    // The temporary painter ends with this statement, so painting is finished before the image is
    // returned.
    QPainter(&composite).drawImage(0, 0, icon);
    return composite;
}

// The digits as a panel shows them: the contrast between the digits' own colour and their
// surround (the pixels of the digits' box that no digit pixel touches, so leaving out the
// smoothed edges of the strokes), and the height the digits span.
struct Legibility
{
    // The defaults stand for unreadable digits: they fail both limits of the test.
    qreal contrast = 1;
    int digitHeight = 0;
};

// Takes two passes over the box: the first finds the darkest and the brightest luminance, the
// second sorts the pixels by the midpoint between them. It assumes that the digits are lighter
// than their surround.
Legibility legibility(const QImage &composite, const QRect &box)
{
    qreal lowest = 1;
    qreal highest = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            lowest = std::min(lowest, luminance(composite.pixel(x, y)));
            highest = std::max(highest, luminance(composite.pixel(x, y)));
        }
    }
    const qreal middle = (lowest + highest) / 2;
    const auto isDigit = [&](int x, int y) {
        // The box check comes first, so neighbours probed at the edge are never read from outside
        // the box.
        return box.contains(x, y) && luminance(composite.pixel(x, y)) > middle;
    };
    const auto touchesDigit = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (isDigit(x + dx, y + dy))
                    return true;
        return false;
    };
    // No luminance is negative, so -1 means that no surround pixel was found. Later the brightest
    // one is kept, which gives the lowest contrast.
    qreal surround = -1;
    // Top and bottom start past the opposite edges, so a box without digit pixels gives a negative
    // height, which is clamped to 0 below.
    int top = box.bottom() + 1;
    int bottom = box.top() - 1;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (isDigit(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            } else if (!touchesDigit(x, y)) {
                surround = std::max(surround, luminance(composite.pixel(x, y)));
            }
        }
    }
    if (surround < 0)
        return {};
    return { contrastRatio(highest, surround), std::max(0, bottom - top + 1) };
}

TEST(MakeTrayImage, DigitsReadOnBlackAndWhitePanelsAtEverySize)
{
    // The texts run from one to three characters: 1 second gives "1", 5941 gives "2h", and 400000,
    // past 99 hours, gives "99+".
    const struct
    {
        qint64 seconds;
        qreal fractionLeft;
    } times[] = { { 1500, 1.0 }, { 1498, 0.999 }, { 45, 0.03 }, { 1, 0.0 }, { 5941, 0.5 },
        { 36001, 0.7 }, { 400000, 0.9 } };
    for (const int size : trayIconSizes) {
        // Fractional edges are widened to whole pixels, so no part of the digits' box is cut off.
        const QRect box = trayIconLayout(size).digits.toAlignedRect();
        for (const auto &time : times) {
            const QImage icon = makeTrayImage(time.seconds, time.fractionLeft, size);
            ASSERT_EQ(icon.size(), QSize(size, size));
            for (const QColor panel : { QColor(Qt::black), QColor(Qt::white) }) {
                const Legibility seen = legibility(onPanel(icon, panel), box);
                const std::string where = std::to_string(size) + " px, "
                    + trayIconText(time.seconds).toStdString() + " on "
                    + panel.name().toStdString();
                EXPECT_GE(seen.contrast, 4.5) << where;
                // At 16 pixels the limit is 6.4, so the digits must span at least 7 rows.
                EXPECT_GE(seen.digitHeight, 0.4 * size) << where;
            }
        }
    }
}

TEST(MakeTrayImage, TheBarShowsTheFractionLeft)
{
    for (const int size : { 16, 64 }) {
        const QRectF bar = trayIconLayout(size).bar;
        const int row = int(bar.center().y());
        for (const qreal fraction : { 1.0, 0.5, 0.25, 0.0 }) {
            const QImage icon = onPanel(makeTrayImage(600, fraction, size), Qt::black);
            int lit = 0;
            // Counts the bright pixels along one row through the middle of the bar; the empty part
            // has to stay at or below 0.3 on black.
            for (int x = int(bar.left()); x < int(bar.right()); ++x)
                lit += luminance(icon.pixel(x, row)) > 0.3 ? 1 : 0;
            // The tolerance allows for rounding and a smoothed end: a bar 12 pixels wide at 0.5
            // may show 5 to 7 lit pixels.
            EXPECT_NEAR(lit, fraction * bar.width(), 1.5) << size << " px at " << fraction;
        }
    }
}

// Paused, the picture keeps its digits legible but loses its colours, and the bar of the time
// left breaks into dashes, so that it tells itself apart without colour as well.
TEST(MakeTrayImage, APausedCountdownIsGreyWithItsBarInDashes)
{
    for (const int size : trayIconSizes) {
        const TrayIconLayout layout = trayIconLayout(size);
        const QImage paused = makeTrayImage(1500, 0.5, size, true);
        for (const QColor panel : { QColor(Qt::black), QColor(Qt::white) }) {
            const Legibility seen
                = legibility(onPanel(paused, panel), layout.digits.toAlignedRect());
            EXPECT_GE(seen.contrast, 4.5) << size << " px on " << panel.name().toStdString();
        }
        bool coloured = false;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb pixel = paused.pixel(x, y);
                coloured = coloured || std::abs(qGreen(pixel) - qRed(pixel)) > 24;
            }
        }
        EXPECT_FALSE(coloured) << size << " px";
        const QImage onBlack = onPanel(paused, Qt::black);
        const int row = int(layout.bar.center().y());
        int dashes = 0;
        bool wasLit = false;
        for (int x = int(layout.bar.left()); x < int(layout.bar.right()); ++x) {
            const bool lit = luminance(onBlack.pixel(x, row)) > 0.3;
            dashes += lit && !wasLit ? 1 : 0;
            wasLit = lit;
        }
        EXPECT_GE(dashes, 2) << size << " px";
    }
}

TEST(MakeTrayIcon, HoldsAPictureForEveryTraySize)
{
    const QIcon icon = makeTrayIcon(1500, 1.0);
    QList<QSize> expected;
    for (const int size : trayIconSizes)
        expected.append(QSize(size, size));
    EXPECT_EQ(icon.availableSizes(), expected);
    // A mask icon may be recoloured by the platform, which would lose the picture's own colours.
    EXPECT_FALSE(icon.isMask());
}

// Drawn for the size asked for, so that no picture is scaled, a slot of a size of its own too.
TEST(MakeTrayIcon, DrawsThePictureAtTheSizeAskedFor)
{
    const QIcon icon = makeTrayIcon(1500, 0.5, true);
    for (const int size : { 16, 20, 22, 64 })
        EXPECT_EQ(icon.pixmap(QSize(size, size)).toImage(), makeTrayImage(1500, 0.5, size, true))
            << size << " px";
}

struct TrayTextCase
{
    const char *name;
    qint64 seconds;
    const char *text;
};

class TrayIconTextTest : public ::testing::TestWithParam<TrayTextCase>
{};

TEST_P(TrayIconTextTest, MinutesRoundedUpThenSecondsInTheLastMinuteAndHoursPastNinetyNineMinutes)
{
    EXPECT_EQ(trayIconText(GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Times, TrayIconTextTest,
    ::testing::Values(TrayTextCase { "WholeMinutes", 1500, "25" },
        TrayTextCase { "PartOfAMinuteRoundsUp", 1499, "25" },
        TrayTextCase { "OtherWholeMinutes", 1440, "24" },
        TrayTextCase { "JustPastAMinute", 61, "2" }, TrayTextCase { "OneMinute", 60, "1" },
        TrayTextCase { "SecondsInTheLastMinute", 59, "59" }, TrayTextCase { "OneSecond", 1, "1" },
        TrayTextCase { "None", 0, "0" }, TrayTextCase { "Negative", -5, "0" },
        TrayTextCase { "NinetyNineMinutes", 5940, "99" },
        TrayTextCase { "PastNinetyNineMinutes", 5941, "2h" },
        TrayTextCase { "NinetyNineHours", 99 * 3600, "99h" },
        TrayTextCase { "PastNinetyNineHours", 99 * 3600 + 1, "99+" }),
    caseName);

} // namespace
