// SPDX-License-Identifier: MIT
// DesktopNotification against a fake notification service on a session bus of the test program's
// own, the sender and the service each on a connection of its own.
#include "base/applicationid.h"
#include "countdown/desktopnotification.h"
#include "hotkeys/privatebus.h"
#include "printers.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// Sends notifications through a DesktopNotification and checks what reaches a fake service, or
// what is logged when no service exists. The fixture starts a private bus, gives the sender the
// default session connection and opens a second, named connection for the service. Both ends run
// on the test's thread, so the fake can take a call only once the test spins the event loop. Each
// test therefore sends first and then waits until the recorded calls, or the log, are no longer
// empty.
constexpr int deadline = 10000;
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

/// The notification service: answers GetCapabilities with its capabilities and keeps each
/// Notify call.
class FakeNotifications : public QDBusVirtualObject
{
public:
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Returning false tells Qt DBus that the message was not handled here.
        if (message.interface() != service)
            return false;
        if (message.member() == QLatin1String("GetCapabilities")) {
            // Wrapping the list in one QVariant makes the reply carry a single string-array
            // argument.
            connection.send(message.createReply(QVariant(capabilities)));
            return true;
        }
        if (message.member() != QLatin1String("Notify"))
            return false;
        calls.append(message);
        // The call is stored first, so ids start at 1; the cast makes the reply an unsigned 32-bit
        // integer.
        connection.send(message.createReply(QVariant(uint(calls.size()))));
        return true;
    }

    QString introspect(const QString &) const override { return {}; }

    QStringList capabilities;
    QList<QDBusMessage> calls;
};

class DesktopNotificationTest : public PrivateBusTest
{
protected:
    void SetUp() override
    {
        PrivateBusTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        desktop = QDBusConnection::connectToBus(
            qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("desktop"));
        ASSERT_TRUE(desktop.isConnected());
        notification = std::make_unique<DesktopNotification>(QDBusConnection::sessionBus());
    }

    void TearDown() override
    {
        // Qt keeps the connection named "desktop" between tests, so the path and the name must be
        // given back here: the test without a service relies on nobody owning the name, and fake
        // dies with the fixture.
        desktop.unregisterObject(path);
        desktop.unregisterService(service);
    }

    bool startService()
    {
        // The object is registered only if the bus granted the name.
        return desktop.registerService(service)
            && desktop.registerVirtualObject(path, &fake, QDBusConnection::SingleNode);
    }

    // The service's connection, and the sender on the session bus, once the bus has started.
    QDBusConnection desktop { QString() };
    // Built in SetUp, because the session bus has to be running first.
    std::unique_ptr<DesktopNotification> notification;
    FakeNotifications fake;
};

struct NotificationCase
{
    const char *name;
    QStringList capabilities;
    QString task;
    QString body;
    QStringList actions = {};
};

class NotificationTextTest : public DesktopNotificationTest,
                             public ::testing::WithParamInterface<NotificationCase>
{};

TEST_P(NotificationTextTest, SendsACriticalNotificationOfTheApplicationWithoutWaiting)
{
    ASSERT_TRUE(startService());
    fake.capabilities = GetParam().capabilities;
    notification->send("Time's up", GetParam().task, "5 More Minutes");
    // Sent, not yet answered: the service runs on this thread, so a call that waited for its
    // answer would never have come back.
    EXPECT_TRUE(fake.calls.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fake.calls.isEmpty(); }, deadline));
    const QDBusMessage call = fake.calls.first();
    EXPECT_EQ(call.signature(), "susssasa{sv}i");
    const QVariantList arguments = call.arguments();
    ASSERT_EQ(arguments.size(), 8);
    EXPECT_EQ(arguments[0].toString(), QGuiApplication::applicationDisplayName());
    EXPECT_EQ(arguments[1].toUInt(), 0u);
    EXPECT_EQ(arguments[2].toString(), applicationId());
    EXPECT_EQ(arguments[3].toString(), "Time's up");
    EXPECT_EQ(arguments[4].toString(), GetParam().body);
    EXPECT_EQ(arguments[5].toStringList(), GetParam().actions);
    const auto hints = qdbus_cast<QVariantMap>(arguments[6]);
    EXPECT_EQ(hints.keys(), (QStringList { "desktop-entry", "sound-name", "urgency" }));
    EXPECT_EQ(hints.value("sound-name").toString(), "alarm-clock-elapsed");
    EXPECT_EQ(hints.value("urgency").typeId(), QMetaType::UChar);
    EXPECT_EQ(hints.value("urgency").value<uchar>(), 2);
    EXPECT_EQ(hints.value("desktop-entry").toString(), applicationId());
    EXPECT_EQ(arguments[7].toInt(), -1);
}

INSTANTIATE_TEST_SUITE_P(Services, NotificationTextTest,
    ::testing::Values(NotificationCase { "NoBody", {}, "Write the report", "Write the report" },
        NotificationCase { "PlainBody", { "body" }, "Fix <b> & co", "Fix <b> & co" },
        NotificationCase {
            "MarkupBody", { "body", "body-markup" }, "Fix <b> & co", "Fix &lt;b&gt; &amp; co" },
        NotificationCase { "Actions", { "body", "actions" }, "Call back", "Call back",
            { "more", "5 More Minutes" } }),
    caseName);

// Only a press of the action, on the notification sent last, is told.
TEST_F(DesktopNotificationTest, APressOfTheActionIsToldForTheNotificationSentOnly)
{
    ASSERT_TRUE(startService());
    fake.capabilities = { "actions" };
    QSignalSpy invoked(notification.get(), &DesktopNotification::actionInvoked);
    notification->send("Time's up", "Call back", "5 More Minutes");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fake.calls.isEmpty(); }, deadline));
    const uint sent = uint(fake.calls.size());
    const auto press = [this](uint id, const QString &key) {
        QDBusMessage signal = QDBusMessage::createSignal(path, service, "ActionInvoked");
        signal.setArguments({ id, key });
        ASSERT_TRUE(desktop.send(signal));
    };
    press(sent + 1, "more");
    press(sent, "default");
    press(sent, "more");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !invoked.isEmpty(); }, deadline));
    EXPECT_EQ(invoked.count(), 1);
}

// The messages logged, each with its type.
QList<std::pair<QtMsgType, QString>> logged;

void noteMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    logged.append({ type, message });
}

TEST_F(DesktopNotificationTest, WithoutAServiceOnlyTheDebugLogSaysSo)
{
    QLoggingCategory::setFilterRules(QStringLiteral("quillfold.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(noteMessage);
    notification->send("Time's up", "Write the report");
    const bool answered = QTest::qWaitFor([] { return !logged.isEmpty(); }, deadline);
    // The handler and the filter rules are put back before the first ASSERT, which would otherwise
    // leave the test with both still changed.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules({});
    ASSERT_TRUE(answered);
    const QList<std::pair<QtMsgType, QString>> expected {
        { QtDebugMsg, "the desktop has no notification service: \"Time's up\"" },
    };
    // Comparing the whole list also rules out a warning or a second message.
    EXPECT_EQ(logged, expected);
    EXPECT_TRUE(fake.calls.isEmpty());
}

} // namespace
