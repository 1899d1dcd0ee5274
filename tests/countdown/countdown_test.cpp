// SPDX-License-Identifier: MIT
#include "countdown/countdown.h"
#include "countdown/maketrayicon.h"
#include "printers.h"
#include "stdoutcapture.h"

#include <QIcon>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class CountdownTest : public ::testing::Test
{
protected:
    // Moves the clock on and delivers the tick the timer would.
    void after(qint64 milliseconds)
    {
        // The clock has to move first, because the tick works out the time left from it.
        now += milliseconds;
        countdown.fireTimer();
    }

    qint64 now = 1000;
    int alerts = 0;
    QString alertedItem;
    std::function<void()> duringAlert = [] {};
    // The user's answer: five more minutes, or not.
    bool moreWanted = false;
    Countdown countdown { [this] { return now; },
        [this](const QString &itemName, const QString &) {
            ++alerts;
            alertedItem = itemName;
            duringAlert();
            return moreWanted;
        } };
};

TEST_F(CountdownTest, ShowsTheStartAtOnceAndCountsDownToTheAlert)
{
    QSignalSpy timeIsUp(&countdown, &Countdown::timeIsUp);
    countdown.start(1500, "testing 123");
    EXPECT_EQ(countdown.shownTime(), "25:00");
    EXPECT_EQ(countdown.currentItemName(), "testing 123");
    after(1000);
    EXPECT_EQ(countdown.shownTime(), "24:59");
    after(1498 * 1000);
    EXPECT_EQ(countdown.shownTime(), "00:01");
    EXPECT_EQ(alerts, 0);
    after(1000);
    EXPECT_EQ(countdown.shownTime(), "00:00");
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(timeIsUp.count(), 1);
    EXPECT_FALSE(countdown.isRunning());
    // A further tick after the end must not alert again.
    after(1000);
    EXPECT_EQ(alerts, 1);
}

// The times the windows show in place of a tray: every time the tray picture changes, the new
// start's time at once, and an empty text once the alert is dismissed.
TEST_F(CountdownTest, EachShownTimeIsSignalledAndAnEmptyOneAfterTheAlert)
{
    QStringList shown;
    QStringList shownDuringAlert;
    // Copies the list while the alert is up, which shows that "00:00" is signalled before the
    // alert and the empty text only after it.
    duringAlert = [&] { shownDuringAlert = shown; };
    QObject::connect(
        &countdown, &Countdown::timeLeftChanged, [&](const QString &timeLeft, bool inTray) {
            // The offscreen platform has no tray.
            EXPECT_FALSE(inTray) << timeLeft.toStdString();
            shown.append(timeLeft);
        });
    countdown.start(10, "first");
    after(2500);
    countdown.start(2, "Write the report");
    after(1000);
    after(999);
    after(1);
    // Part seconds round up: 2.5 s into 10 leaves 7.5 and shows "00:08". With 1 ms left the text
    // is still "00:01", so the tick after 999 ms signals nothing.
    const QStringList expected { "00:10", "00:08", "00:02", "00:01", "00:00" };
    EXPECT_EQ(shownDuringAlert, expected);
    EXPECT_EQ(shown, expected + QStringList { "" });
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(alertedItem, "Write the report");
}

// The windows come forward before the alert shows, for it to show over them; asked for five
// more minutes, the countdown starts again for the same task.
TEST_F(CountdownTest, TheWindowsComeForwardFirstAndFiveMoreMinutesStartAgain)
{
    QSignalSpy timeIsUp(&countdown, &Countdown::timeIsUp);
    qsizetype forwardBeforeAlert = -1;
    duringAlert = [&] { forwardBeforeAlert = timeIsUp.count(); };
    moreWanted = true;
    countdown.start(60, "Call back");
    after(60 * 1000);
    EXPECT_EQ(forwardBeforeAlert, 1);
    EXPECT_TRUE(countdown.isRunning());
    EXPECT_EQ(countdown.shownTime(), "05:00");
    EXPECT_EQ(countdown.currentItemName(), "Call back");
    moreWanted = false;
    after(300 * 1000);
    EXPECT_EQ(alerts, 2);
    EXPECT_FALSE(countdown.isRunning());
}

TEST_F(CountdownTest, StartingAtZeroAlertsAtOnce)
{
    countdown.start(0, "x");
    EXPECT_EQ(countdown.shownTime(), "00:00");
    EXPECT_EQ(alerts, 1);
}

TEST_F(CountdownTest, ANewStartReplacesTheRunningCountdown)
{
    countdown.start(10, "first");
    after(3000);
    // The new deadline counts from this moment, 3 s in, so the alert is due at 8 s and not at 10
    // s.
    countdown.start(5, "second");
    EXPECT_EQ(countdown.shownTime(), "00:05");
    after(4000);
    EXPECT_EQ(countdown.shownTime(), "00:01");
    EXPECT_EQ(alerts, 0);
    after(1000);
    EXPECT_EQ(alerts, 1);
}

TEST_F(CountdownTest, LateTicksShowTheTrueTimeAndTheAlertComesAtTheDeadline)
{
    // The time left comes from the clock and not from the number of ticks. After 5.5 s there are
    // 54.5 s left, shown as 55; after 59.5 s the last half second shows "00:01", and the alert
    // waits for the full 60 s.
    countdown.start(60, "x");
    after(5500);
    EXPECT_EQ(countdown.shownTime(), "00:55");
    after(30000);
    EXPECT_EQ(countdown.shownTime(), "00:25");
    after(24000);
    EXPECT_EQ(countdown.shownTime(), "00:01");
    EXPECT_EQ(alerts, 0);
    after(500);
    EXPECT_EQ(alerts, 1);
}

TEST_F(CountdownTest, ATickWhileTheAlertIsUpDoesNothing)
{
    // The tick comes past the deadline with the alert still up. If it alerted again, this hook
    // would call itself without end.
    duringAlert = [this] {
        now += 5000;
        countdown.tick();
    };
    countdown.start(1, "x");
    after(1000);
    EXPECT_EQ(alerts, 1);
}

TEST_F(CountdownTest, AClickOnTheTrayItemSaysOkAndAsksForTheWindows)
{
    countdown.start(100, "x");
    QSignalSpy clicked(&countdown, &Countdown::trayItemClicked);
    StdoutCapture output;
    countdown.togglePopover();
    EXPECT_EQ(output.text(), "ok\n");
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(countdown.isRunning());
    EXPECT_EQ(countdown.shownTime(), "01:40");
}

struct SuspendCase
{
    const char *name;
    qint64 asleepMs;
    const char *shown;
    int alerts;
};

class CountdownSuspendTest : public CountdownTest, public ::testing::WithParamInterface<SuspendCase>
{};

TEST_P(CountdownSuspendTest, TheFirstTickAfterASuspendShowsTheTrueTimeOrAlertsAtOnce)
{
    const SuspendCase &c = GetParam();
    QSignalSpy timeIsUp(&countdown, &Countdown::timeIsUp);
    countdown.start(1500, "x");
    after(1000);
    // The timer, on a clock that stood still, fires as soon as the machine wakes.
    after(c.asleepMs);
    EXPECT_EQ(countdown.shownTime(), c.shown);
    EXPECT_EQ(alerts, c.alerts);
    EXPECT_EQ(timeIsUp.count(), c.alerts);
    EXPECT_EQ(countdown.isRunning(), c.alerts == 0);
}

INSTANTIATE_TEST_SUITE_P(Suspends, CountdownSuspendTest,
    ::testing::Values(SuspendCase { "TenMinutes", 10 * 60 * 1000, "14:59", 0 },
        SuspendCase { "ToTheLastSecond", 1499 * 1000 - 1, "00:01", 0 },
        SuspendCase { "ToTheEnd", 1499 * 1000, "00:00", 1 },
        SuspendCase { "PastTheEnd", 3 * 3600 * 1000, "00:00", 1 }),
    caseName);

// In whole minutes, rounded up as the tray picture's are, and in seconds in the last minute.
TEST_F(CountdownTest, TheToolTipNamesTheTaskAndTheTimeLeftAsTheTrayShowsIt)
{
    countdown.start(1500, "Write the summary");
    after(2000);
    EXPECT_EQ(countdown.toolTip(), "Write the summary – 25 min left");
    countdown.pause();
    EXPECT_EQ(countdown.toolTip(), "Write the summary – 25 min left, paused");
    countdown.resume();
    after(1439 * 1000);
    EXPECT_EQ(countdown.toolTip(), "Write the summary – 59 s left");
    countdown.start(60, "");
    EXPECT_EQ(countdown.toolTip(), "1 min left");
    countdown.start(101 * 60, "");
    EXPECT_EQ(countdown.toolTip(), "1 h 41 min left");
}

// Paused, the countdown stands still however long the pause, and never alerts; resumed, it goes
// on from there to the alert. The windows see the pause in the time they show.
TEST_F(CountdownTest, APauseHoldsTheTimeLeftUntilResumed)
{
    QStringList shown;
    QObject::connect(&countdown, &Countdown::timeLeftChanged,
        [&shown](const QString &timeLeft) { shown.append(timeLeft); });
    QSignalSpy states(&countdown, &Countdown::stateChanged);
    countdown.start(1500, "x");
    after(2000);
    countdown.pause();
    EXPECT_TRUE(countdown.isPaused());
    after(3600 * 1000);
    EXPECT_EQ(countdown.shownTime(), "24:58");
    EXPECT_EQ(alerts, 0);
    EXPECT_EQ(shown.mid(shown.size() - 2), (QStringList { "24:58", "24:58 paused" }));
    countdown.resume();
    EXPECT_FALSE(countdown.isPaused());
    EXPECT_EQ(shown.constLast(), "24:58");
    after(1000);
    EXPECT_EQ(countdown.shownTime(), "24:57");
    after(1497 * 1000);
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(states.count(), 4);
}

// More time goes to a running or a paused countdown alike, and the alert moves with it.
TEST_F(CountdownTest, AddedTimeMovesTheDeadline)
{
    countdown.start(60, "x");
    after(30 * 1000);
    countdown.addTime(300);
    EXPECT_EQ(countdown.shownTime(), "05:30");
    countdown.pause();
    countdown.addTime(300);
    EXPECT_EQ(countdown.shownTime(), "10:30");
    countdown.resume();
    after(630 * 1000 - 1);
    EXPECT_EQ(alerts, 0);
    after(1);
    EXPECT_EQ(alerts, 1);
}

// Stopped, running or paused, the countdown ends without an alert, and the windows drop its
// time.
TEST_F(CountdownTest, StopEndsTheCountdownWithoutAnAlert)
{
    for (const bool paused : { false, true }) {
        QStringList shown;
        const auto connection = QObject::connect(&countdown, &Countdown::timeLeftChanged,
            [&shown](const QString &timeLeft) { shown.append(timeLeft); });
        QSignalSpy timeIsUp(&countdown, &Countdown::timeIsUp);
        countdown.start(60, "x");
        if (paused)
            countdown.pause();
        countdown.stop();
        EXPECT_FALSE(countdown.isRunning()) << paused;
        EXPECT_FALSE(countdown.isPaused()) << paused;
        EXPECT_EQ(shown.constLast(), QString()) << paused;
        after(120 * 1000);
        countdown.resume();
        EXPECT_EQ(alerts, 0) << paused;
        EXPECT_EQ(timeIsUp.count(), 0) << paused;
        QObject::disconnect(connection);
    }
}

TEST(CountdownTrayIcon, IsDrawnForEveryTraySizeOffMacOs)
{
    const QIcon icon = Countdown::trayIcon(1500, 1.0);
#ifdef Q_OS_MACOS
    // A mask icon carries only a shape, and macOS picks the colour to suit the menu bar.
    EXPECT_TRUE(icon.isMask());
    EXPECT_EQ(icon.availableSizes(), QList<QSize> { QSize(52, 22) });
#else
    EXPECT_FALSE(icon.isMask());
    EXPECT_EQ(icon.availableSizes().size(), qsizetype(trayIconSizes.size()));
    EXPECT_EQ(icon.availableSizes().first(), QSize(16, 16));
#endif
}

} // namespace
