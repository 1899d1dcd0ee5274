// SPDX-License-Identifier: MIT
// The shortcuts and their shared session against a fake portal (tests/hotkeys/fakeportal.cpp) on a
// session bus of the test program's own.
#include "backendtest.h"
#include "hotkeys/portalshortcut.h"
#include "hotkeys/portalshortcutsession.h"
#include "hotkeytable.h"
#include "logcapture.h"
#include "printers.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(PortalShortcut, CombinationsAreWrittenAsThePortalReadsThem)
{
    EXPECT_EQ(
        PortalShortcutSession::portalTrigger(Qt::CTRL | Qt::SHIFT | Qt::Key_K), "CTRL+SHIFT+k");
    EXPECT_EQ(PortalShortcutSession::portalTrigger(Qt::META | Qt::ALT | Qt::Key_F5), "ALT+LOGO+F5");
}

constexpr int deadline = 10000;

// What the fake portal records of the session's requests for the three keys.
const QString createCall = QStringLiteral("CreateSession quillfold doing,todo,distractions");
const QString bindCall = QStringLiteral(
    "BindShortcuts doing=CTRL+SHIFT+j todo=CTRL+SHIFT+k distractions=CTRL+SHIFT+l");

/// A private session bus, and the fake portal on it while a test has started one.
class PortalTest : public FakeServiceTest<PortalFake, PortalShortcut>
{
protected:
    /// Starts the fake portal with its arguments (tests/hotkeys/fakeportal.cpp) and waits for
    /// its name.
    bool startPortal(const QStringList &arguments) { return fake.start(arguments); }

    QDBusMessage askPortal(const QString &method, const QVariantList &arguments = {})
    {
        return fake.ask(method, arguments);
    }

    QStringList askPortalForList(const QString &method) { return fake.askForList(method); }

    /// What the portal was asked so far, a line each.
    QStringList calls() { return askPortalForList(QStringLiteral("Calls")); }

    QDBusObjectPath session()
    {
        return askPortal(QStringLiteral("Session")).arguments().value(0).value<QDBusObjectPath>();
    }

    void change(const QDBusObjectPath &session, const QString &id, const QString &trigger)
    {
        askPortal(QStringLiteral("Change"), { QVariant::fromValue(session), id, trigger });
    }

    /// Makes a shortcut for each of the hot keys from `first` on, in one session, and waits until
    /// the portal has answered their binding.
    void claimAndWaitForAnswer(size_t first = 0)
    {
        if (!shared)
            shared = std::make_shared<PortalShortcutSession>();
        QSignalSpy answered(shared.get(), &PortalShortcutSession::bindingsChanged);
        for (size_t i = first; i < std::size(hotKeys); ++i) {
            claimed.push_back(std::make_unique<PortalShortcut>(
                shared, hotKeys[i].id, hotKeys[i].description, hotKeys[i].combination));
        }
        ASSERT_TRUE(answered.wait(deadline)) << "the portal never answered";
    }

    std::shared_ptr<PortalShortcutSession> shared;
};

TEST_F(PortalTest, BindsAllKeysInOneSessionWithOneRequest)
{
    ASSERT_TRUE(startPortal({ QStringLiteral("bound") }));
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(claimAndWaitForAnswer());
    EXPECT_EQ(calls(), QStringList({ createCall, bindCall }));
    EXPECT_EQ(askPortalForList(QStringLiteral("Descriptions")),
        QStringList(
            { "doing: Show Quillfold with Doing focused", "todo: Show Quillfold with Todo focused",
                "distractions: Show Quillfold with Distractions focused" }));
    EXPECT_EQ(activeIds(), QStringList({ "doing", "todo", "distractions" }));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PortalTest, ReadsTheKeysTheDesktopChoseAndFollowsTheirChanges)
{
    ASSERT_TRUE(startPortal({ QStringLiteral("partial") }));
    ASSERT_NO_FATAL_FAILURE(claimAndWaitForAnswer());
    EXPECT_EQ(claimed[0]->keys(), QString());
    EXPECT_EQ(claimed[1]->keys(), "Ctrl+Alt+T");
    QSignalSpy doingActive(claimed[0].get(), &HotKeyBackend::activeChanged);
    QSignalSpy todoKeys(claimed[1].get(), &HotKeyBackend::keysChanged);
    change(QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/session/1_1/other")),
        QStringLiteral("todo"), QStringLiteral("Meta+X"));
    change(session(), QStringLiteral("todo"), QStringLiteral("Meta+T"));
    change(session(), QStringLiteral("doing"), QStringLiteral("Meta+D"));
    // The portal's signals arrive in order, so the earlier ones have been seen once this one is.
    ASSERT_TRUE(doingActive.wait(deadline));
    EXPECT_EQ(todoKeys.count(), 1);
    EXPECT_EQ(claimed[1]->keys(), "Meta+T");
    EXPECT_EQ(claimed[0]->keys(), "Meta+D");
    EXPECT_EQ(activeIds(), QStringList({ "doing", "todo", "distractions" }));
}

TEST_F(PortalTest, ClosesTheSessionWithTheLastShortcut)
{
    ASSERT_TRUE(startPortal({ QStringLiteral("bound") }));
    ASSERT_NO_FATAL_FAILURE(claimAndWaitForAnswer());
    shared.reset();
    claimed.erase(claimed.begin());
    // A call after a Close that was sent would come after it.
    EXPECT_FALSE(calls().contains(QStringLiteral("Close")));
    claimed.clear();
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return calls().contains(QStringLiteral("Close")); }, deadline))
        << calls().join(' ').toStdString();
}

TEST_F(PortalTest, AKeyAddedLaterIsBoundWithTheOthers)
{
    ASSERT_TRUE(startPortal({ QStringLiteral("bound") }));
    claimed.push_back(
        std::make_unique<PortalShortcut>(shared = std::make_shared<PortalShortcutSession>(),
            hotKeys[0].id, hotKeys[0].description, hotKeys[0].combination));
    QSignalSpy answered(shared.get(), &PortalShortcutSession::bindingsChanged);
    ASSERT_TRUE(answered.wait(deadline));
    ASSERT_NO_FATAL_FAILURE(claimAndWaitForAnswer(1));
    EXPECT_EQ(calls(),
        QStringList(
            { "CreateSession quillfold doing", "BindShortcuts doing=CTRL+SHIFT+j", bindCall }));
    EXPECT_EQ(activeIds(), QStringList({ "doing", "todo", "distractions" }));
}

/// Where the portal offers the host registry, the application id goes to it before anything
/// else; where it does not, binding goes on without a word.
struct RegistryCase
{
    const char *name;
    bool offered;
    QStringList calls;
};

class RegistryTest : public PortalTest, public ::testing::WithParamInterface<RegistryCase>
{};

TEST_P(RegistryTest, RegistersTheApplicationIdBeforeAnyOtherCall)
{
    const QStringList arguments { QStringLiteral("bound"), QStringLiteral("registry") };
    ASSERT_TRUE(startPortal(arguments.mid(0, GetParam().offered ? 2 : 1)));
    LogCapture log;
    EXPECT_EQ(
        PortalShortcutSession::registerApplication("org.quillfold.Quillfold"), GetParam().offered);
    EXPECT_TRUE(PortalShortcutSession::isAvailable());
    ASSERT_NO_FATAL_FAILURE(claimAndWaitForAnswer());
    EXPECT_EQ(calls(), GetParam().calls);
    EXPECT_EQ(activeIds(), QStringList({ "doing", "todo", "distractions" }));
    EXPECT_EQ(log.lines().filter("did not bind"), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Portals, RegistryTest,
    ::testing::Values(RegistryCase { "Offered", true,
                          { "Register org.quillfold.Quillfold", createCall, bindCall } },
        RegistryCase { "NotOffered", false, { createCall, bindCall } }),
    [](const ::testing::TestParamInfo<RegistryCase> &info) { return info.param.name; });

/// Answers to BindShortcuts: only the keys the answer lists count, whatever its response. An
/// answer that binds nothing, other than the user's refusal, makes the portal of no use here.
struct UnboundCase
{
    const char *answer;
    QStringList active;
    QStringList warnings;
    bool failed;
};

class UnboundTest : public PortalTest, public ::testing::WithParamInterface<UnboundCase>
{};

QString warning(const char *keys, const char *pane)
{
    return QStringLiteral("the desktop did not bind the hot key %1; bind “quillfold --pane %2” "
                          "to a key in the desktop's keyboard settings instead")
        .arg(QLatin1String(keys), QLatin1String(pane));
}

TEST_P(UnboundTest, WarnsOnceForEachUnboundKeyOrReportsThePortalUseless)
{
    ASSERT_TRUE(startPortal({ QLatin1String(GetParam().answer) }));
    LogCapture log;
    shared = std::make_shared<PortalShortcutSession>();
    QSignalSpy failed(shared.get(), &PortalShortcutSession::failed);
    QSignalSpy answered(shared.get(), &PortalShortcutSession::bindingsChanged);
    for (const HotKeyRow &key : hotKeys) {
        claimed.push_back(
            std::make_unique<PortalShortcut>(shared, key.id, key.description, key.combination));
    }
    QSignalSpy hotKeyFailed(claimed.front().get(), &HotKeyBackend::failed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty() || !answered.isEmpty(); }, deadline))
        << "the portal never answered";
    EXPECT_EQ(calls(), QStringList({ createCall, bindCall }));
    EXPECT_EQ(activeIds(), GetParam().active);
    EXPECT_EQ(failed.count(), GetParam().failed ? 1 : 0);
    EXPECT_EQ(hotKeyFailed.count(), failed.count());
    // The warnings, and nothing else: a refusal is no fault of the bus or its messages.
    EXPECT_EQ(log.lines().filter(QRegularExpression("^(?!the desktop portal refused a call)")),
        GetParam().warnings);
}

const QStringList allWarnings { warning("Ctrl+Shift+J", "doing"), warning("Ctrl+Shift+K", "todo"),
    warning("Ctrl+Shift+L", "distractions") };

INSTANTIATE_TEST_SUITE_P(PortalAnswers, UnboundTest,
    ::testing::Values(UnboundCase { "omitted", {}, {}, true },
        UnboundCase { "refused", {}, {}, true },
        UnboundCase { "cancelled", {}, allWarnings, false },
        UnboundCase { "partial", { "todo", "distractions" }, { allWarnings.first() }, false },
        UnboundCase { "failedbound", { "doing", "todo", "distractions" }, {}, false }),
    [](const ::testing::TestParamInfo<UnboundCase> &info) { return info.param.answer; });

} // namespace
