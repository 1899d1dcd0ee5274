// SPDX-License-Identifier: MIT
#include "countdown/suspendawareclock.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <time.h>

namespace {

qint64 monotonicMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The monotonic clock stops while the machine sleeps; the countdown's clock must not, so it
// is never behind the monotonic one, and keeps pace with it while awake.
TEST(SuspendAwareClock, IsNeverBehindTheMonotonicClockAndKeepsItsPace)
{
    const qint64 clockBefore = suspendAwareMilliseconds();
    const qint64 monotonicBefore = monotonicMilliseconds();
    EXPECT_GE(clockBefore, monotonicBefore - 1);
    QElapsedTimer awake;
    awake.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return awake.elapsed() >= 50; }, 5000));
    const qint64 monotonicAfter = monotonicMilliseconds();
    const qint64 clockAfter = suspendAwareMilliseconds();
    EXPECT_GE(clockAfter - clockBefore, monotonicAfter - monotonicBefore - 1);
    EXPECT_GE(clockAfter - clockBefore, 50);
}

} // namespace
