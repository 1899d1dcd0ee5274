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

    /// Starts quillfold with these arguments; after the one before has ended, starts it anew in
    /// the same home.
    void start(const QStringList &arguments);

    /// Runs quillfold once more, as a second start beside the running one, and gives its exit
    /// code.
    int runAgain(const QStringList &arguments);

    /// What the running quillfold wrote to standard error so far.
    QString standardError();

    /// Runs xdotool with these arguments and gives what it printed; fails the test when it
    /// does not finish within the deadline.
    QString xdotool(const QStringList &arguments, int deadlineMs = 20000);

    /// Presses these keys (xdotool key names) one after another, 30 ms apart.
    void keys(const QStringList &names);

    /// Types the text into the window that has the focus.
    void type(const QString &text);

    /// Types a line into each pane of the sample document (with Return, Shift-Return and the
    /// pane keys) and gives the file that saving it then writes.
    QByteArray typeADay();

    /// Copies the sample document into the home as `name`, writable, and gives its path.
    QString copySample(const QString &name) const;

    /// Waits for a visible window whose name holds `name`, makes it active and gives its id.
    QString activateWindow(const QString &name);

    /// The ids of the visible windows whose names hold `name`.
    QStringList visibleWindows(const QString &name);

    /// The name of the window that has the focus.
    QString activeWindowName();

    /// Sends a signal (SIGTERM, SIGKILL, ...) to the running quillfold.
    void sendSignal(int signal);

    /// Waits for quillfold to end, and gives its exit code, or -1 when a signal ended it.
    int waitForExit(int deadlineMs = 20000);

    /// The folder where quillfold keeps the recovery files of unsaved edits.
    QString recoveryFolder() const;

    /// The paths of the recovery files in that folder.
    QStringList recoveryFiles() const;

    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_home;
    QProcess m_app;
    QString m_standardError;
};
