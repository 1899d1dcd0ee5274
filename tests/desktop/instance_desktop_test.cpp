// SPDX-License-Identifier: MIT
#include "desktopsession.h"

#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <array>

namespace {

TEST(InstanceDesktop, TwoStartsAtOnceLeaveOneRunningProgram)
{
    if (DesktopSession::display().isEmpty())
        GTEST_SKIP() << "no private X server (scripts/test starts one with Xvfb)";
    DesktopSession session;
    std::array<QProcess, 2> starts;
    for (QProcess &start : starts) {
        start.setProcessEnvironment(session.environment());
        start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        start.start(QStringLiteral(QUILLFOLD_BINARY), {});
    }
    // One hands its request to the other and ends at once; the other keeps running.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return (starts[0].state() == QProcess::NotRunning)
                != (starts[1].state() == QProcess::NotRunning);
        },
        20000));
    for (QProcess &start : starts) {
        if (start.state() == QProcess::NotRunning) {
            EXPECT_EQ(start.exitCode(), 0);
        }
    }
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return session.visibleWindows("Untitled").size() == 1; }, 20000));
    for (QProcess &start : starts) {
        start.kill();
        start.waitForFinished();
    }
}

} // namespace
