// SPDX-License-Identifier: MIT
#include "desktopsession.h"

#include "fixtures.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <iostream>

// A session runs the built quillfold program as a child process in a home folder of its own, and
// works it from outside through xdotool, signals and files. start() comes first; the window and
// key methods then act on the display, and waitForExit() or the destructor ends the run. Each
// process started here gets its settings from environment(), so they all see the same display and
// folders. Standard error is gathered over the whole session and printed when the test has failed.
DesktopSession::DesktopSession()
{
    m_app.setProcessChannelMode(QProcess::ForwardedOutputChannel);
}

DesktopSession::~DesktopSession()
{
    if (m_app.state() != QProcess::NotRunning) {
        // A program that still runs, perhaps because the test failed halfway, is killed outright,
        // so that it does not outlive its test.
        m_app.kill();
        m_app.waitForFinished(5000);
    }
    if (::testing::Test::HasFailure())
        std::cerr << "quillfold's standard error:\n" << standardError().toStdString();
}

void DesktopSession::start(const QStringList &arguments)
{
    // Starting again drops what the one before wrote from the process's buffer; it is kept.
    standardError();
    m_app.setProcessEnvironment(environment());
    m_app.start(QStringLiteral(QUILLFOLD_BINARY), arguments);
    ASSERT_TRUE(m_app.waitForStarted(10000)) << m_app.errorString().toStdString();
}

// The second process shares the first one's home and runtime folder, so it can meet the instance
// that already runs. Returns its exit code, or -1 when it crashed.
int DesktopSession::runAgain(const QStringList &arguments)
{
    QProcess second;
    second.setProcessEnvironment(environment());
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QStringLiteral(QUILLFOLD_BINARY), arguments);
    EXPECT_TRUE(second.waitForFinished(20000)) << "the second start did not end";
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

QString DesktopSession::standardError()
{
    // Reading empties the process's buffer, so the text is added to what was read before. Before
    // the first start the process is not open and there is nothing to read.
    if (m_app.isOpen())
        m_standardError += QString::fromUtf8(m_app.readAllStandardError());
    return m_standardError;
}

QString DesktopSession::xdotool(const QStringList &arguments, int deadlineMs)
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("xdotool"), arguments);
    // A search with --sync blocks until a window turns up, so the deadline turns a missing window
    // into a failed test and not a hang.
    const bool finished = process.waitForFinished(deadlineMs);
    EXPECT_TRUE(finished) << "xdotool " << arguments.join(' ').toStdString();
    if (!finished)
        process.kill();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void DesktopSession::keys(const QStringList &names)
{
    xdotool(QStringList { "key", "--delay", "30" } + names);
}

void DesktopSession::type(const QString &text)
{
    xdotool({ "type", text });
}

// Types entries into three parts of the document and returns the file expected afterwards. Entries
// ended with shift+Return come out struck through, as "Book room" does, while "Call 25m" and
// "idea" stay open. The result also holds lines that are not typed here, so it fits only a
// document that had them before.
QByteArray DesktopSession::typeADay()
{
    keys({ "ctrl+1", "ctrl+End", "Return" });
    type("Call 25m");
    keys({ "Return" });
    type("Book room");
    keys({ "shift+Return", "ctrl+2", "ctrl+End", "Return" });
    type("Buy milk");
    keys({ "shift+Return", "ctrl+3", "ctrl+End", "Return" });
    type("idea");
    return documentFile("- Write the summary\n    - ~~Find the figures~~\n    - Call 25m\n"
                        "        - ~~Book room~~",
        "~~Call the printer~~\n~~Buy milk~~", "Look up the train times\npay the gas bill\nidea");
}

QString DesktopSession::copySample(const QString &name) const
{
    const QString path = m_home.filePath(name);
    QFile::copy(QStringLiteral(TEST_DATA_DIR "/sample.quillfold"), path);
    // A copy takes over the permissions of its source, which may be read-only.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QString DesktopSession::activateWindow(const QString &name)
{
    // Several windows can match; the first one listed is used.
    const QString window
        = xdotool({ "search", "--sync", "--onlyvisible", "--name", name }).section('\n', 0, 0);
    EXPECT_FALSE(window.isEmpty()) << "no window named " << name.toStdString();
    xdotool({ "windowactivate", "--sync", window });
    return window;
}

QStringList DesktopSession::visibleWindows(const QString &name)
{
    // Without --sync the search does not wait, so an empty list means that no such window is
    // visible right now.
    return xdotool({ "search", "--onlyvisible", "--name", name }).split('\n', Qt::SkipEmptyParts);
}

QString DesktopSession::activeWindowName()
{
    return xdotool({ "getactivewindow", "getwindowname" });
}

void DesktopSession::sendSignal(int signal)
{
    // Once the program has ended its process id is 0, and kill() with 0 would signal the test's
    // own process group.
    ASSERT_NE(m_app.state(), QProcess::NotRunning) << "quillfold is not running";
    ASSERT_EQ(::kill(pid_t(m_app.processId()), signal), 0) << "kill " << signal;
}

int DesktopSession::waitForExit(int deadlineMs)
{
    // waitForFinished() also returns false for a process already known to have ended, so this can
    // be called once per start.
    EXPECT_TRUE(m_app.waitForFinished(deadlineMs)) << "quillfold did not end";
    standardError();
    return m_app.exitStatus() == QProcess::NormalExit ? m_app.exitCode() : -1;
}

QString DesktopSession::recoveryFolder() const
{
    // This follows from XDG_DATA_HOME in environment(); the two must change together.
    return m_home.filePath("data/quillfold/recovery");
}

QStringList DesktopSession::recoveryFiles() const
{
    QStringList paths;
    const QDir folder(recoveryFolder());
    for (const QString &name : folder.entryList({ "*.quillfold-recovery" }, QDir::Files))
        paths.append(folder.filePath(name));
    return paths;
}

QProcessEnvironment DesktopSession::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("XDG_SESSION_TYPE", "x11");
    // Without this the program could still find the developer's own Wayland session.
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("HOME", m_home.path());
    environment.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
    environment.insert("XDG_DATA_HOME", m_home.filePath("data"));
    environment.insert("XDG_RUNTIME_DIR", m_home.path());
    // Qt's X11 libraries keep allocations to the end; only the program's own faults count.
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    // The debug messages go to standard error, where standardError() picks them up.
    environment.insert("QT_LOGGING_RULES", "quillfold.debug=true");
    // The tests' crashes and launches are nobody's to receive.
    environment.insert("QUILLFOLD_CRASH_REPORT_ENDPOINT", "");
    return environment;
}
