// SPDX-License-Identifier: MIT
#include "desktopsession.h"

#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

TEST(InstanceDesktop, StartsAtOnceLeaveOneRunningProgram)
{
    if (DesktopSession::display().isEmpty())
        GTEST_SKIP() << "no private X server (scripts/test starts one with Xvfb)";
    DesktopSession session;
    std::array<QProcess, 4> starts;
    for (QProcess &start : starts) {
        start.setProcessEnvironment(session.environment());
        start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        start.start(QStringLiteral(QUILLFOLD_BINARY), {});
    }
    // All but one hand their requests to that one and end; it keeps running.
    const auto running = [&] {
        return std::count_if(starts.begin(), starts.end(),
            [](const QProcess &start) { return start.state() != QProcess::NotRunning; });
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return running() == 1; }, 20000)) << running();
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
