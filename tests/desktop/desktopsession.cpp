// SPDX-License-Identifier: MIT
#include "desktopsession.h"

#include <QDir>

DesktopSession::DesktopSession()
{
    m_app.setProcessChannelMode(QProcess::ForwardedChannels);
}

DesktopSession::~DesktopSession()
{
    if (m_app.state() != QProcess::NotRunning) {
        m_app.kill();
        m_app.waitForFinished(5000);
    }
}

void DesktopSession::start(const QStringList &arguments)
{
    m_app.setProcessEnvironment(environment());
    m_app.start(QStringLiteral(QUILLFOLD_BINARY), arguments);
    ASSERT_TRUE(m_app.waitForStarted(10000)) << m_app.errorString().toStdString();
}

QString DesktopSession::xdotool(const QStringList &arguments, int deadlineMs)
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("xdotool"), arguments);
    const bool finished = process.waitForFinished(deadlineMs);
    EXPECT_TRUE(finished) << "xdotool " << arguments.join(' ').toStdString();
    if (!finished)
        process.kill();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString DesktopSession::activateWindow(const QString &name)
{
    const QString window
        = xdotool({ "search", "--sync", "--onlyvisible", "--name", name }).section('\n', 0, 0);
    EXPECT_FALSE(window.isEmpty()) << "no window named " << name.toStdString();
    xdotool({ "windowactivate", "--sync", window });
    return window;
}

int DesktopSession::waitForExit(int deadlineMs)
{
    EXPECT_TRUE(m_app.waitForFinished(deadlineMs)) << "quillfold did not end";
    return m_app.exitCode();
}

QProcessEnvironment DesktopSession::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("HOME", m_home.path());
    environment.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
    environment.insert("XDG_DATA_HOME", m_home.filePath("data"));
    environment.insert("XDG_RUNTIME_DIR", m_home.path());
    // Qt's X11 libraries keep allocations to the end; only the program's own faults count.
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    return environment;
}
