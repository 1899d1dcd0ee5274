// SPDX-License-Identifier: MIT
#include "countdown/countdown.h"
#include "desktoptest.h"
#include "logcapture.h"
#include "printers.h"

#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class TrayDesktop : public DesktopTest
{
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000))
            << "the private X server has no system tray";
    }
};

TEST_F(TrayDesktop, TheItemShowsWhileACountdownRunsAndHidesAfterTheAlert)
{
    qint64 now = 0;
    int alerts = 0;
    Countdown countdown([&now] { return now; },
        [&alerts](const QString &, const QString &) {
            ++alerts;
            return false;
        });
    EXPECT_EQ(countdown.statusItem(), nullptr);
    countdown.start(1, "x");
    ASSERT_NE(countdown.statusItem(), nullptr);
    EXPECT_TRUE(countdown.statusItem()->isVisible());
    EXPECT_FALSE(countdown.statusItem()->icon().isNull());
    now += 1000;
    countdown.fireTimer();
    EXPECT_EQ(alerts, 1);
    EXPECT_FALSE(countdown.statusItem()->isVisible());
    countdown.start(5, "x");
    EXPECT_TRUE(countdown.statusItem()->isVisible());
}

TEST_F(TrayDesktop, TheItemHasItsPictureAndToolTipBeforeItShows)
{
    const LogCapture log;
    Countdown countdown(
        [] { return qint64(0); }, [](const QString &, const QString &) { return false; });
    countdown.start(1500, "x");
    ASSERT_NE(countdown.statusItem(), nullptr);
    EXPECT_TRUE(countdown.statusItem()->isVisible());
    EXPECT_EQ(countdown.statusItem()->toolTip(), "x – 25 min left");
    EXPECT_EQ(countdown.statusItem()->icon().availableSizes().size(), 6);
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains("No Icon set")) << line.toStdString();
}

TEST_F(TrayDesktop, TheWindowsAreToldThatTheTrayShowsTheTime)
{
    Countdown countdown(
        [] { return qint64(0); }, [](const QString &, const QString &) { return false; });
    QSignalSpy timeLeft(&countdown, &Countdown::timeLeftChanged);
    countdown.start(1500, "x");
    ASSERT_EQ(timeLeft.count(), 1);
    EXPECT_EQ(timeLeft.first(), (QVariantList { "25:00", true }));
}

// Each tick costs a wake-up, so the tray's countdown ticks only when its picture or tooltip
// changes: 25 minutes lose a pixel of the bar at 12 s, 36 s and 59 s, and a minute of the tooltip
// at 60 s; the last minute shows each second.
TEST_F(TrayDesktop, TheCountdownTicksOnlyWhenWhatTheTrayShowsChanges)
{
    qint64 now = 0;
    Countdown countdown(
        [&now] { return now; }, [](const QString &, const QString &) { return false; });
    const auto *timer = countdown.findChild<QTimer *>();
    ASSERT_NE(timer, nullptr);
    countdown.start(1500, "x");
    QList<int> intervals;
    for (const qint64 at : { 0, 12, 36, 59, 60 }) {
        now = at * 1000;
        countdown.fireTimer();
        intervals.append(timer->interval());
    }
    EXPECT_EQ(intervals, (QList<int> { 12000, 24000, 23000, 1000, 23000 }));
    now = 1441 * 1000 + 300;
    countdown.fireTimer();
    EXPECT_EQ(timer->interval(), 700);
    EXPECT_EQ(countdown.statusItem()->toolTip(), "x – 59 s left");
}

} // namespace
