// SPDX-License-Identifier: MIT
// The shortcuts against a fake kglobalaccel (tests/hotkeys/fakekglobalaccel.cpp) on a session bus
// of the test program's own.
#include "backendtest.h"
#include "base/applicationid.h"
#include "hotkeys/kglobalaccelshortcut.h"
#include "hotkeytable.h"
#include "logcapture.h"
#include "printers.h"

#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int deadline = 10000;

/// A private session bus, and the fake kglobalaccel on it while a test has started one.
class KGlobalAccelTest : public FakeServiceTest<KGlobalAccelFake, KGlobalAccelShortcut>
{
protected:
    /// Starts the fake service with its arguments and waits for its name.
    bool startService(const QStringList &arguments = {}) { return fake.start(arguments); }

    QDBusMessage ask(const QString &method, const QVariantList &arguments = {})
    {
        return fake.ask(method, arguments);
    }

    /// What the service was asked so far, a line each.
    QStringList calls() { return fake.askForList(QStringLiteral("Calls")); }

    /// Has the service tell of new keys for the action, as after the user's change in System
    /// Settings.
    void change(const QString &action, const QString &keys, bool keySequences,
        const QString &component = applicationId())
    {
        ask(QStringLiteral("Change"), { component, action, keys, keySequences });
    }

    void claimAll()
    {
        for (const HotKeyRow &key : hotKeys) {
            claimed.push_back(std::make_unique<KGlobalAccelShortcut>(
                key.combination, QLatin1String(key.id), QLatin1String(key.description)));
        }
    }

    QStringList keysOfEach() const
    {
        QStringList all;
        for (const auto &hotKey : claimed)
            all << hotKey->keys();
        return all;
    }

    bool waitForActive(const QStringList &ids)
    {
        return QTest::qWaitFor([&] { return activeIds() == ids; }, deadline);
    }
};

const QStringList allIds { "doing", "todo", "distractions" };

// As KDE's applications do: the four strings of the action id, the default keys, then the
// keys made present without NoAutoloading so that the user's stored choice wins; when the
// shortcuts go, the actions become inactive but stay registered with the user's keys.
TEST_F(KGlobalAccelTest, RegistersEachActionWithItsDefaultAndLeavesItInactive)
{
    ASSERT_TRUE(startService());
    LogCapture log;
    claimAll();
    ASSERT_TRUE(waitForActive(allIds)) << activeIds().join(' ').toStdString();
    QStringList expected;
    for (const HotKeyRow &key : hotKeys) {
        expected << QStringLiteral("doRegister %1|%2|Quillfold|%3")
                        .arg(
                            applicationId(), QLatin1String(key.id), QLatin1String(key.description));
    }
    for (const HotKeyRow &key : hotKeys) {
        const QString keys = QKeySequence(key.combination).toString();
        expected << QStringLiteral("setShortcut %1 %2 IsDefault").arg(QLatin1String(key.id), keys)
                 << QStringLiteral("setShortcut %1 %2 SetPresent").arg(QLatin1String(key.id), keys);
    }
    EXPECT_EQ(calls(), expected);
    EXPECT_EQ(keysOfEach(), QStringList({ "Ctrl+Shift+J", "Ctrl+Shift+K", "Ctrl+Shift+L" }));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
    claimed.clear();
    const QStringList inactive { "setInactive doing", "setInactive todo",
        "setInactive distractions" };
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls().mid(expected.size()) == inactive; }, deadline))
        << calls().mid(expected.size()).join(' ').toStdString();
}

// The service answers 0 for a key that another program holds: that shortcut stays inactive, and
// the user reads once what to do instead, even when the key changes later.
TEST_F(KGlobalAccelTest, AKeyHeldByAnotherProgramIsInactiveAndWarnedOnce)
{
    ASSERT_TRUE(startService({ QStringLiteral("held=Ctrl+Shift+K") }));
    LogCapture log;
    claimAll();
    QSignalSpy failed(claimed[1].get(), &HotKeyBackend::failed);
    const auto warnings = [&] { return log.lines().filter(QStringLiteral("taken")); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !warnings().isEmpty(); }, deadline));
    ASSERT_TRUE(waitForActive({ "doing", "distractions" }));
    EXPECT_EQ(warnings(),
        QStringList({ "the hot key Ctrl+Shift+K is taken by another program; give “Show "
                      "Quillfold with Todo focused” another key in System Settings' Shortcuts, or "
                      "bind “quillfold --pane todo” to a key in the desktop's keyboard settings "
                      "instead" }));
    EXPECT_EQ(claimed[1]->keys(), QString());
    change(QStringLiteral("todo"), QString(), true);
    change(QStringLiteral("doing"), QString(), true);
    ASSERT_TRUE(waitForActive({ "distractions" }));
    EXPECT_EQ(warnings().size(), 1);
    EXPECT_EQ(failed.count(), 0);
}

/// The service tells of the user's changes in System Settings in the older form (key codes)
/// or the newer one (key sequences); a change of another component's action of the same name
/// is not this application's.
class ChangeTest : public KGlobalAccelTest, public ::testing::WithParamInterface<bool>
{};

TEST_P(ChangeTest, StartsWithTheUsersStoredKeysAndFollowsTheirChanges)
{
    const bool keySequences = GetParam();
    ASSERT_TRUE(startService({ QStringLiteral("chosen=todo:Meta+T") }));
    claimAll();
    ASSERT_TRUE(waitForActive(allIds));
    EXPECT_EQ(keysOfEach(), QStringList({ "Ctrl+Shift+J", "Meta+T", "Ctrl+Shift+L" }));
    QSignalSpy doingKeys(claimed[0].get(), &HotKeyBackend::keysChanged);
    QSignalSpy todoActive(claimed[1].get(), &HotKeyBackend::activeChanged);
    QSignalSpy distractionsKeys(claimed[2].get(), &HotKeyBackend::keysChanged);
    change(QStringLiteral("doing"), QStringLiteral("Meta+X"), keySequences,
        QStringLiteral("org.example.Other"));
    change(QStringLiteral("doing"), QStringLiteral("Meta+D; Ctrl+Alt+D"), keySequences);
    change(QStringLiteral("distractions"), QStringLiteral("Ctrl+Shift+L"), keySequences);
    change(QStringLiteral("todo"), QString(), keySequences);
    ASSERT_TRUE(todoActive.wait(deadline));
    EXPECT_EQ(todoActive.first().value(0), QVariant(false));
    EXPECT_EQ(doingKeys.count(), 1);
    EXPECT_EQ(distractionsKeys.count(), 0);
    EXPECT_EQ(keysOfEach(), QStringList({ "Meta+D; Ctrl+Alt+D", "", "Ctrl+Shift+L" }));
    EXPECT_EQ(activeIds(), QStringList({ "doing", "distractions" }));
}

INSTANTIATE_TEST_SUITE_P(SignalForms, ChangeTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool> &info) {
        return info.param ? "KeySequences" : "KeyCodes";
    });

/// A service that is missing or refuses a call is of no use: each shortcut fails once, stays
/// inactive and warns of nothing, as it is for its owner to tell the user.
class RefusalTest : public KGlobalAccelTest, public ::testing::WithParamInterface<const char *>
{};

TEST_P(RefusalTest, EachShortcutFailsOnce)
{
    const QString refused = QLatin1String(GetParam());
    if (!refused.isEmpty()) {
        ASSERT_TRUE(startService({ QStringLiteral("refuse=") + refused }));
    }
    LogCapture log;
    claimAll();
    std::vector<std::unique_ptr<QSignalSpy>> failed;
    for (const auto &hotKey : claimed)
        failed.push_back(std::make_unique<QSignalSpy>(hotKey.get(), &HotKeyBackend::failed));
    const auto allFailed = [&] {
        return std::all_of(
            failed.begin(), failed.end(), [](const auto &spy) { return !spy->isEmpty(); });
    };
    ASSERT_TRUE(QTest::qWaitFor(allFailed, deadline));
    // A later answer to a call made before the refusal changes nothing.
    if (!refused.isEmpty())
        calls();
    QCoreApplication::processEvents();
    for (const auto &spy : failed)
        EXPECT_EQ(spy->count(), 1);
    EXPECT_EQ(activeIds(), QStringList());
    EXPECT_EQ(log.lines().filter(QStringLiteral("taken")), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Services, RefusalTest, ::testing::Values("", "doRegister", "setShortcut"),
    [](const ::testing::TestParamInfo<const char *> &info) {
        return *info.param ? std::string(info.param) : std::string("Missing");
    });

} // namespace
