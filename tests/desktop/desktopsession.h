// SPDX-License-Identifier: MIT
// The real quillfold program on the private X server that scripts/test starts, driven with
// xdotool as a person would drive it.
#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class DesktopSession
{
public:
    /// The display of the private X server, or an empty string when there is none.
    static QString display() { return qEnvironmentVariable("QUILLFOLD_TEST_DISPLAY"); }

    DesktopSession();
    ~DesktopSession();

    /// A folder of the session's own, its home too.
    const QTemporaryDir &home() const { return m_home; }

    /// Starts quillfold with these arguments.
    void start(const QStringList &arguments);

    /// Runs xdotool with these arguments and gives what it printed; fails the test when it
    /// does not finish within the deadline.
    QString xdotool(const QStringList &arguments, int deadlineMs = 20000);

    /// Waits for a visible window whose name holds `name`, makes it active and gives its id.
    QString activateWindow(const QString &name);

    /// Waits for quillfold to end, and gives its exit code.
    int waitForExit(int deadlineMs = 20000);

private:
    QProcessEnvironment environment() const;

    QTemporaryDir m_home;
    QProcess m_app;
};
