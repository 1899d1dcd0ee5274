// SPDX-License-Identifier: MIT
// A session bus of the test program's own (tests/hotkeys/privatebus.conf), on which the only
// services are the fakes that the tests start.
#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

/// Starts a bus daemon on first use and points QDBusConnection::sessionBus(), which connects on
/// its own first use, at it. The bus lasts as long as the application, as that connection does.
inline bool startPrivateBus()
{
    constexpr int deadline = 10000;
    static const bool started = [] {
        auto *daemon = new QProcess(qApp);
        QObject::connect(qApp, &QObject::destroyed, daemon, [daemon] {
            daemon->kill();
            daemon->waitForFinished(deadline);
        });
        daemon->start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--config-file=" PRIVATE_BUS_CONFIG),
                QStringLiteral("--print-address"), QStringLiteral("--nofork") });
        if (!QTest::qWaitFor([daemon] { return daemon->canReadLine(); }, deadline))
            return false;
        qputenv("DBUS_SESSION_BUS_ADDRESS", daemon->readLine().trimmed());
        return QDBusConnection::sessionBus().isConnected();
    }();
    return started;
}

inline bool serviceRunning(const QString &service)
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(service);
}

/// A test on the private session bus, which it starts; skips where no bus daemon is installed.
class PrivateBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed, so there is no private session bus";
        ASSERT_TRUE(startPrivateBus()) << "the private session bus did not start";
    }
};
