// SPDX-License-Identifier: MIT
#include "countdown/countdown.h"
#include "printers.h"

#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(TrayDesktop, TheItemShowsWhileACountdownRunsAndHidesAfterTheAlert)
{
    if (qEnvironmentVariableIsEmpty("QUILLFOLD_TEST_DISPLAY"))
        GTEST_SKIP() << "no private X server (scripts/test starts one with Xvfb and a tray)";
    ASSERT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000))
        << "the private X server has no system tray";
    qint64 now = 0;
    int alerts = 0;
    Countdown countdown([&now] { return now; }, [&alerts] { ++alerts; });
    ASSERT_NE(countdown.statusItem(), nullptr);
    EXPECT_FALSE(countdown.statusItem()->isVisible());
    countdown.start(1, "x");
    EXPECT_TRUE(countdown.statusItem()->isVisible());
    EXPECT_FALSE(countdown.statusItem()->icon().isNull());
    now += 1000;
    countdown.fireTimer();
    EXPECT_EQ(alerts, 1);
    EXPECT_FALSE(countdown.statusItem()->isVisible());
    countdown.start(5, "x");
    EXPECT_TRUE(countdown.statusItem()->isVisible());
}

} // namespace
