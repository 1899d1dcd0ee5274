// SPDX-License-Identifier: MIT
// What a grab does whichever desktop service claims its keys: each service's fake
// (tests/hotkeys/fakekglobalaccel.cpp, tests/hotkeys/fakeportal.cpp) on a session bus of the
// test program's own.
#include "grabtest.h"
#include "hotkeys/kglobalaccelgrab.h"
#include "hotkeys/portalshortcutgrab.h"
#include "hotkeys/portalshortcutsession.h"
#include "hotkeytable.h"
#include "printers.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace {

constexpr int deadline = 10000;

/// The service's grabs of the hot keys; the portal's share one session.
template<typename Fake>
class ShortcutGrabTest : public GrabTest<Fake, ShortcutGrab>
{
protected:
    void grabAll()
    {
        for (const HotKeyRow &key : hotKeys)
            this->grabs.push_back(grab(key));
    }

    std::unique_ptr<ShortcutGrab> grab(const HotKeyRow &key)
    {
        if constexpr (std::is_same_v<Fake, PortalFake>) {
            if (!session)
                session = std::make_shared<PortalShortcutSession>();
            return std::make_unique<PortalShortcutGrab>(
                session, key.id, key.description, key.combination);
        } else {
            return std::make_unique<KGlobalAccelGrab>(
                key.combination, QLatin1String(key.id), QLatin1String(key.description));
        }
    }

    std::shared_ptr<PortalShortcutSession> session;
};

using Fakes = ::testing::Types<KGlobalAccelFake, PortalFake>;
TYPED_TEST_SUITE(ShortcutGrabTest, Fakes, FakeName);

TYPED_TEST(ShortcutGrabTest, IsAvailableOnlyWhileTheServiceIsOnTheBus)
{
    EXPECT_FALSE(TypeParam::isAvailable());
    ASSERT_TRUE(this->fake.start(TypeParam::bindingAll()));
    EXPECT_TRUE(TypeParam::isAvailable());
}

// A press names the shortcut by its id, not its keys, and only the application's own count.
TYPED_TEST(ShortcutGrabTest, EachGrabIsPressedOnlyByItsOwnShortcut)
{
    ASSERT_TRUE(this->fake.start(TypeParam::bindingAll()));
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
