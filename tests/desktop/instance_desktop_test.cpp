// SPDX-License-Identifier: MIT
#include "desktopsession.h"
#include "desktoptest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

/// Makes a folder that only its owner may enter, as a runtime folder must be.
QString privateFolder(const QString &path)
{
    // mkpath also succeeds when the folder exists. The permissions are set afterwards because a
    // new folder gets those that the umask leaves.
    EXPECT_TRUE(QDir().mkpath(path));
    EXPECT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    return path;
}

/// The session's environment, with a runtime folder of 129 characters when `deep`: too deep
/// for a socket file to be made in it.
QProcessEnvironment environment(const DesktopSession &session, bool deep)
{
    QProcessEnvironment environment = session.environment();
    if (!deep)
        return environment;
    const QString home = session.home().path();
    // The padding fills up to 129 characters: a home path of 30 gives 30 + 1 for the slash + 98
    // times "r". Linux allows a socket path 108 bytes. The check below fails when the home path is
    // already longer than 128.
    const QString folder = home + u'/' + QString(129 - home.size() - 1, u'r');
    EXPECT_EQ(folder.size(), 129);
    environment.insert("XDG_RUNTIME_DIR", privateFolder(folder));
    return environment;
}

class InstanceDesktopTest : public DesktopTest
{
protected:
    /// Starts quillfold in `environment` and waits for its window.
    void startFirst(QProcess &first, const QProcessEnvironment &environment)
    {
        // Waiting for the window makes sure that the first program is up before a test makes its
        // second start.
        first.setProcessEnvironment(environment);
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start(QStringLiteral(QUILLFOLD_BINARY), {});
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return session.visibleWindows("Untitled").size() == 1; }, 20000));
    }

    DesktopSession session;
};

// The parameter is `deep` of environment(): each TEST_P runs once with the session's runtime
// folder and once with one too deep for a socket file.
class InstanceDesktop : public InstanceDesktopTest, public ::testing::WithParamInterface<bool>
{};

TEST_P(InstanceDesktop, StartsAtOnceLeaveOneRunningProgram)
{
    // The leading :: is needed because the variable being declared hides the function of the same
    // name.
    const QProcessEnvironment environment = ::environment(session, GetParam());
    std::array<QProcess, 4> starts;
    // The loop does not wait between starts, so the four compete to become the running program.
    for (QProcess &start : starts) {
        start.setProcessEnvironment(environment);
        start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        start.start(QStringLiteral(QUILLFOLD_BINARY), {});
    }
    // All but one hand their requests to that one and end; it keeps running.
    const auto running = [&] {
        // A process still starting counts as running, so the count begins at 4 and cannot reach 1
        // until three have ended.
        return std::count_if(starts.begin(), starts.end(),
            [](const QProcess &start) { return start.state() != QProcess::NotRunning; });
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return running() == 1; }, 20000)) << running();
    for (QProcess &start : starts) {
        if (start.state() == QProcess::NotRunning) {
            EXPECT_EQ(start.exitCode(), 0);
        }
    }
    // The three requests handed over must not open further windows.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return session.visibleWindows("Untitled").size() == 1; }, 20000));
    for (QProcess &start : starts) {
        start.kill();
        start.waitForFinished();
    }
}

TEST_P(InstanceDesktop, ASecondStartBringsTheRunningOneForwardAndEnds)
{
    const QProcessEnvironment environment = ::environment(session, GetParam());
    QProcess first;
    startFirst(first, environment);
    // The running program holds the lock on the recovery files.
    QFile lock(session.home().filePath("data/quillfold/recovery.lock"));
    // The first line of the lock file is the process id of its holder, which must be the program
    // started here.
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    EXPECT_EQ(lock.readLine().trimmed().toLongLong(), first.processId());
    QProcess other;
    other.setProcessEnvironment(environment);
    other.start("xmessage", { "-name", "other", "another program" });
    // With the focus elsewhere, the later check for an active Untitled window can succeed only
    // after the second start has brought it forward.
    session.activateWindow("other");

    QProcess second;
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QStringLiteral(QUILLFOLD_BINARY), {});
    ASSERT_TRUE(second.waitForFinished(20000)) << "the second start did not end";
    // An exit code means something only after a normal exit, so this is checked first.
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return session.activeWindowName().contains("Untitled"); }, 20000))
        << session.activeWindowName().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(session.visibleWindows("Untitled").size(), 1);

    other.kill();
    other.waitForFinished();
    first.kill();
    first.waitForFinished();
}

// The shared home makes the second start meet the first one's lock, while the different runtime
// folder keeps it from reaching that program.
TEST_F(InstanceDesktopTest, AStartThatCannotReachTheRunningOneSaysSoAndEnds)
{
    QProcess first;
    startFirst(first, session.environment());
    // Another desktop session of the same user: the same home, a runtime folder of its own.
    QProcessEnvironment elsewhere = session.environment();
    elsewhere.insert("XDG_RUNTIME_DIR", privateFolder(session.home().filePath("other-session")));
    QProcess second;
    // The channels are not forwarded here, since the test reads the error output below.
    second.setProcessEnvironment(elsewhere);
    second.start(QStringLiteral(QUILLFOLD_BINARY), {});

    // The anchors match the message box by its exact title and leave out windows with longer
    // names. Return closes the box, so that the second start can end.
    session.activateWindow("^Quillfold$");
    session.keys({ "Return" });
    ASSERT_TRUE(second.waitForFinished(20000)) << "the second start did not end";
    // A start that hands over its request ends with 0; this one could not, so it gives 1.
    EXPECT_EQ(second.exitCode(), 1);
    const QString error = QString::fromLocal8Bit(second.readAllStandardError());
    EXPECT_TRUE(
        error.contains(QStringLiteral("Another Quillfold (process %1)").arg(first.processId())))
        << error.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(session.visibleWindows("Untitled").size(), 1);

    first.kill();
    first.waitForFinished();
}

// The launcher's startup id goes on the window that the second start brings forward, where the
// window manager finds the time of the launch.
TEST_F(InstanceDesktopTest, ASecondStartHandsItsStartupIdToTheWindow)
{
    QProcess first;
    startFirst(first, session.environment());
    const QStringList windows = session.visibleWindows("Untitled");
    ASSERT_EQ(windows.size(), 1);
    const QString startupId = QStringLiteral("launcher-42-host-quillfold-0_TIME1234");
    QProcessEnvironment launched = session.environment();
    launched.insert("DESKTOP_STARTUP_ID", startupId);
    QProcess second;
    second.setProcessEnvironment(launched);
    second.start(QStringLiteral(QUILLFOLD_BINARY), {});
    ASSERT_TRUE(second.waitForFinished(20000)) << "the second start did not end";
    EXPECT_EQ(second.exitCode(), 0);

    const auto noted = [&] {
        QProcess xprop;
        xprop.setProcessEnvironment(session.environment());
        xprop.start("xprop", { "-id", windows.first(), "_NET_STARTUP_ID" });
        xprop.waitForFinished(20000);
        return QString::fromLocal8Bit(xprop.readAllStandardOutput()).trimmed();
    };
    const QString expected = QStringLiteral("_NET_STARTUP_ID(UTF8_STRING) = \"%1\"").arg(startupId);
    EXPECT_TRUE(QTest::qWaitFor([&] { return noted() == expected; }, 20000))
        << noted().toStdString();

    first.kill();
    first.waitForFinished();
}

// Bool() gives false and true, and the names tell in the test output which folder was used.
INSTANTIATE_TEST_SUITE_P(InstanceDesktop, InstanceDesktop, ::testing::Bool(),
    [](const auto &info) { return info.param ? "DeepRuntimeFolder" : "SessionRuntimeFolder"; });

} // namespace
