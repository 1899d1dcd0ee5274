// SPDX-License-Identifier: MIT
// What a grab does whichever desktop service claims its keys: each service's fake
// (tests/hotkeys/fakekglobalaccel.cpp, tests/hotkeys/fakeportal.cpp) on a session bus of the
// test program's own.
#include "base/applicationid.h"
#include "grabtest.h"
#include "hotkeys/kglobalaccelgrab.h"
#include "hotkeys/portalshortcutgrab.h"
#include "hotkeys/portalshortcutsession.h"
#include "hotkeytable.h"
#include "printers.h"

#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int deadline = 10000;

/// KDE's kglobalaccel: an action for each grab, in the application's component.
struct KGlobalAccel
{
    static constexpr const char *name = "KGlobalAccel";

    using Fake = KGlobalAccelFake;
    static QStringList startArguments() { return {}; }
    static bool isAvailable() { return KGlobalAccelGrab::isAvailable(); }

    std::unique_ptr<ShortcutGrab> grab(const HotKeyRow &key)
    {
        return std::make_unique<KGlobalAccelGrab>(
            key.combination, QLatin1String(key.id), QLatin1String(key.description));
    }

    /// Has the service tell of a press of `shortcut`, in the application's component or in
    /// another one.
    static void press(FakeService &fake, const QString &shortcut, bool ours)
    {
        fake.ask(QStringLiteral("Press"),
            { ours ? applicationId() : QStringLiteral("org.example.Other"), shortcut });
    }
};

/// The desktop portal: a shortcut for each grab, all in one session.
struct Portal
{
    static constexpr const char *name = "Portal";

    using Fake = PortalFake;
    static QStringList startArguments() { return { QStringLiteral("bound") }; }
    static bool isAvailable() { return PortalShortcutSession::isAvailable(); }

    std::unique_ptr<ShortcutGrab> grab(const HotKeyRow &key)
    {
        if (!session)
            session = std::make_shared<PortalShortcutSession>();
        return std::make_unique<PortalShortcutGrab>(
            session, key.id, key.description, key.combination);
    }

    /// Has the portal tell of a press of `shortcut`, in the application's session or in
    /// another one.
    static void press(FakeService &fake, const QString &shortcut, bool ours)
    {
        const QDBusObjectPath session = ours
            ? fake.ask(QStringLiteral("Session")).arguments().value(0).value<QDBusObjectPath>()
            : QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/session/1_1/other"));
        fake.ask(QStringLiteral("Press"), { QVariant::fromValue(session), shortcut });
    }

    std::shared_ptr<PortalShortcutSession> session;
};

/// The backend's grabs of the hot keys.
template<typename Backend>
class ShortcutGrabTest : public GrabTest<typename Backend::Fake, ShortcutGrab>
{
protected:
    void grabAll()
    {
        for (const HotKeyRow &key : hotKeys)
            this->grabs.push_back(backend.grab(key));
    }

    Backend backend;
};

struct BackendName
{
    template<typename Backend>
    static std::string GetName(int)
    {
        return Backend::name;
    }
};

using Backends = ::testing::Types<KGlobalAccel, Portal>;
TYPED_TEST_SUITE(ShortcutGrabTest, Backends, BackendName);

TYPED_TEST(ShortcutGrabTest, IsAvailableOnlyWhileTheServiceIsOnTheBus)
{
    EXPECT_FALSE(TypeParam::isAvailable());
    ASSERT_TRUE(this->fake.start(TypeParam::startArguments()));
    EXPECT_TRUE(TypeParam::isAvailable());
}

// A press names the shortcut by its id, not its keys, and only the application's own count.
TYPED_TEST(ShortcutGrabTest, EachGrabIsPressedOnlyByItsOwnShortcut)
{
    ASSERT_TRUE(this->fake.start(TypeParam::startArguments()));
    this->grabAll();
    const QStringList all { "doing", "todo", "distractions" };
    ASSERT_TRUE(QTest::qWaitFor([&] { return this->activeIds() == all; }, deadline))
        << this->activeIds().join(' ').toStdString();
    QSignalSpy doing(this->grabs[0].get(), &ShortcutGrab::pressed);
    QSignalSpy todo(this->grabs[1].get(), &ShortcutGrab::pressed);
    QSignalSpy distractions(this->grabs[2].get(), &ShortcutGrab::pressed);
    TypeParam::press(this->fake, QStringLiteral("Ctrl+Shift+K"), true);
    TypeParam::press(this->fake, QStringLiteral("todo"), false);
    TypeParam::press(this->fake, QStringLiteral("todo"), true);
    // The service's signals arrive in order, so the earlier ones have been seen once this one is.
    ASSERT_TRUE(todo.wait(deadline));
    EXPECT_EQ(todo.count(), 1);
    EXPECT_EQ(doing.count() + distractions.count(), 0);
}

} // namespace
