// SPDX-License-Identifier: MIT
// The grab against a fake portal (tests/platform/fakeportal.cpp) on a session bus of the test
// program's own.
#include "logcapture.h"
#include "platform/portalshortcutgrab.h"
#include "printers.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(PortalShortcutGrab, CombinationsAreWrittenAsThePortalReadsThem)
{
    EXPECT_EQ(PortalShortcutGrab::portalTrigger(Qt::CTRL | Qt::SHIFT | Qt::Key_K), "CTRL+SHIFT+k");
    EXPECT_EQ(PortalShortcutGrab::portalTrigger(Qt::META | Qt::ALT | Qt::Key_F5), "ALT+LOGO+F5");
}

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QKeyCombination combination = Qt::CTRL | Qt::SHIFT | Qt::Key_K;
const QString ourId = QStringLiteral("Ctrl+Shift+K");
// What the fake portal records of the grab's request to bind the combination.
const QString bindCall = QStringLiteral("BindShortcuts Ctrl+Shift+K CTRL+SHIFT+k");
constexpr int deadline = 10000;

// Starts a bus daemon on first use and points QDBusConnection::sessionBus(), which connects on
// its own first use, at it. The bus lasts as long as the application, as that connection does.
bool startPrivateBus()
{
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

bool portalRunning()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(portalService);
}

/// A private session bus, and the fake portal on it while a test has started one.
class PortalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed, so there is no bus to run a portal on";
        ASSERT_TRUE(startPrivateBus()) << "the private session bus did not start";
    }

    void TearDown() override
    {
        grab.reset();
        if (portal.state() == QProcess::NotRunning)
            return;
        portal.kill();
        portal.waitForFinished(deadline);
        EXPECT_TRUE(QTest::qWaitFor([] { return !portalRunning(); }, deadline));
    }

    /// Starts the fake portal, answering BindShortcuts as `answer` says, and waits for its name.
    bool startPortal(const QString &answer)
    {
        portal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        portal.start(QStringLiteral(FAKE_PORTAL), { answer });
        return QTest::qWaitFor(portalRunning, deadline);
    }

    QDBusMessage askPortal(const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(portalService,
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.quillfold.FakePortal"), method);
        call.setArguments(arguments);
        return QDBusConnection::sessionBus().call(call, QDBus::Block, deadline);
    }

    /// What the portal was asked so far, a line each.
    QStringList calls()
    {
        return askPortal(QStringLiteral("Calls")).arguments().value(0).toStringList();
    }

    QDBusObjectPath session()
    {
        return askPortal(QStringLiteral("Session")).arguments().value(0).value<QDBusObjectPath>();
    }

    void press(const QDBusObjectPath &session, const QString &id)
    {
        askPortal(QStringLiteral("Press"), { QVariant::fromValue(session), id });
    }

    /// Makes the grab and waits until the portal has bound it.
    void grabAndWaitForActive()
    {
        grab = std::make_unique<PortalShortcutGrab>(combination);
        QSignalSpy activeChanged(grab.get(), &ShortcutGrab::activeChanged);
        ASSERT_TRUE(activeChanged.wait(deadline)) << "the grab never became active";
        EXPECT_EQ(activeChanged.takeFirst(), QVariantList { true });
        EXPECT_TRUE(grab->isActive());
    }

    QProcess portal;
    std::unique_ptr<PortalShortcutGrab> grab;
};

TEST_F(PortalTest, IsAvailableOnlyWhileAPortalOffersShortcuts)
{
    EXPECT_FALSE(PortalShortcutGrab::isAvailable());
    ASSERT_TRUE(startPortal(QStringLiteral("bound")));
    EXPECT_TRUE(PortalShortcutGrab::isAvailable());
}

TEST_F(PortalTest, BindsTheCombinationWithItsPreferredTrigger)
{
    ASSERT_TRUE(startPortal(QStringLiteral("bound")));
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(grabAndWaitForActive());
    EXPECT_EQ(calls(), QStringList({ QStringLiteral("CreateSession"), bindCall }));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PortalTest, IsPressedOnlyByItsShortcutInItsSession)
{
    ASSERT_TRUE(startPortal(QStringLiteral("bound")));
    ASSERT_NO_FATAL_FAILURE(grabAndWaitForActive());
    QSignalSpy pressed(grab.get(), &ShortcutGrab::pressed);
    press(session(), QStringLiteral("Ctrl+Shift+J"));
    press(QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/session/1_1/other")),
        ourId);
    // The portal's signals arrive in order, so the first two have been seen once this one is.
    press(session(), ourId);
    ASSERT_TRUE(pressed.wait(deadline));
    EXPECT_EQ(pressed.count(), 1);
}

TEST_F(PortalTest, ClosesTheSessionWhenDestroyed)
{
    ASSERT_TRUE(startPortal(QStringLiteral("bound")));
    ASSERT_NO_FATAL_FAILURE(grabAndWaitForActive());
    grab.reset();
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return calls().contains(QStringLiteral("Close")); }, deadline))
        << calls().join(' ').toStdString();
}

/// Answers to BindShortcuts that leave the combination unbound.
class UnboundTest : public PortalTest, public ::testing::WithParamInterface<const char *>
{ };

TEST_P(UnboundTest, StaysInactiveAndSaysHowToBindTheKey)
{
    ASSERT_TRUE(startPortal(QLatin1String(GetParam())));
    LogCapture log;
    grab = std::make_unique<PortalShortcutGrab>(combination);
    QSignalSpy activeChanged(grab.get(), &ShortcutGrab::activeChanged);
    EXPECT_TRUE(QTest::qWaitFor(
        [&log] { return !log.lines().filter(QStringLiteral("did not bind")).isEmpty(); },
        deadline));
    EXPECT_TRUE(calls().contains(bindCall));
    EXPECT_FALSE(grab->isActive());
    // The warning, and nothing else: a refusal is no fault of the bus or its messages.
    EXPECT_EQ(log.lines().size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(activeChanged.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(PortalAnswers, UnboundTest, ::testing::Values("omitted", "cancelled"),
    [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
