// SPDX-License-Identifier: MIT
// A global shortcut through each desktop service's fake on a session bus of the test program's
// own, and the service each kind of session is offered.
#include "backendtest.h"
#include "fixtures.h"
#include "hotkeys/globalhotkey.h"
#include "printers.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int deadline = 10000;

const QStringList allIds { "doing", "todo", "distractions" };

template<typename Fake>
class GlobalHotKeyTest : public FakeServiceTest<Fake, GlobalHotKey>
{
protected:
    std::unique_ptr<GlobalHotKey> hotKey(const HotKeyRow &key) const
    {
        return std::make_unique<GlobalHotKey>(
            Fake::backend, key.combination, QLatin1String(key.id), QLatin1String(key.description));
    }

    void makeAll()
    {
        for (const HotKeyRow &key : hotKeys)
            this->claimed.push_back(hotKey(key));
    }

    QStringList keysOfEach() const
    {
        QStringList all;
        for (const auto &each : this->claimed)
            all << each->keys();
        return all;
    }
};

using Fakes = ::testing::Types<KGlobalAccelFake, PortalFake>;
TYPED_TEST_SUITE(GlobalHotKeyTest, Fakes, FakeName);

TYPED_TEST(GlobalHotKeyTest, TellsOfTheServicesBindingAndOfEachPressOfItsOwn)
{
    ASSERT_TRUE(this->fake.start(TypeParam::bindingAll()));
    this->makeAll();
    QSignalSpy todoActive(this->claimed[1].get(), &GlobalHotKey::activeChanged);
    ASSERT_TRUE(QTest::qWaitFor([this] { return this->activeIds() == allIds; }, deadline))
        << this->activeIds().join(' ').toStdString();
    EXPECT_EQ(todoActive.count(), 1);
    EXPECT_EQ(todoActive.value(0).value(0), QVariant(true));
    EXPECT_EQ(this->keysOfEach(), TypeParam::boundKeys());

    QSignalSpy doing(this->claimed[0].get(), &GlobalHotKey::activated);
    QSignalSpy todo(this->claimed[1].get(), &GlobalHotKey::activated);
    QSignalSpy distractions(this->claimed[2].get(), &GlobalHotKey::activated);
    TypeParam::press(this->fake, QStringLiteral("todo"), false);
    TypeParam::press(this->fake, QStringLiteral("todo"), true);
    ASSERT_TRUE(todo.wait(deadline));
    EXPECT_EQ(todo.count(), 1);
    EXPECT_EQ(doing.count() + distractions.count(), 0);
}

// A shortcut made while no service is on the bus fails, and says so once.
TYPED_TEST(GlobalHotKeyTest, FailsWhereTheServiceIsMissing)
{
    this->claimed.push_back(this->hotKey(hotKeys[0]));
    QSignalSpy failed(this->claimed[0].get(), &GlobalHotKey::failed);
    ASSERT_TRUE(failed.wait(deadline));
    EXPECT_FALSE(this->claimed[0]->isActive());
    EXPECT_EQ(this->claimed[0]->keys(), QString());
}

using PortalGlobalShortcutTest = GlobalHotKeyTest<PortalFake>;

// The shortcuts that exist at once share one portal session, which closes with the last of
// them; a shortcut made after opens another.
TEST_F(PortalGlobalShortcutTest, ShortcutsShareOneSessionWhileAnyLives)
{
    ASSERT_TRUE(fake.start(PortalFake::bindingAll()));
    const auto sessions = [this] {
        return fake.askForList(QStringLiteral("Calls")).filter(QStringLiteral("CreateSession"));
    };
    makeAll();
    ASSERT_TRUE(QTest::qWaitFor([this] { return activeIds() == allIds; }, deadline));
    EXPECT_EQ(sessions(), QStringList({ "CreateSession quillfold doing,todo,distractions" }));
    claimed.clear();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return fake.askForList(QStringLiteral("Calls")).contains("Close"); }, deadline));
    claimed.push_back(hotKey(hotKeys[0]));
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return activeIds() == QStringList { "doing" }; }, deadline));
    EXPECT_EQ(sessions(),
        QStringList({ "CreateSession quillfold doing,todo,distractions",
            "CreateSession quillfold doing" }));
}

TEST(GlobalHotKey, WithoutAServiceItIsNeverActive)
{
    GlobalHotKey none(GlobalHotKey::Backend::None, hotKeys[0].combination,
        QLatin1String(hotKeys[0].id), QLatin1String(hotKeys[0].description));
    EXPECT_FALSE(none.isActive());
    EXPECT_EQ(none.keys(), QString());
}

// The session as the environment tells of it, and whether a portal offers shortcuts.
struct SessionCase
{
    const char *name;
    QByteArray sessionType;
    QByteArray waylandDisplay;
    bool portal;
    GlobalHotKey::Backend backend;

    friend void PrintTo(const SessionCase &c, std::ostream *os) { *os << c.name; }
};

class SessionBackendTest : public FakeServiceTest<PortalFake, GlobalHotKey>,
                           public ::testing::WithParamInterface<SessionCase>
{};

// These tests run offscreen, where no X server can be grabbed.
TEST_P(SessionBackendTest, IsThePortalInWaylandWhereItOffersShortcutsElseNone)
{
    const SessionCase &c = GetParam();
    const EnvironmentOverride sessionType("XDG_SESSION_TYPE", c.sessionType);
    const EnvironmentOverride waylandDisplay("WAYLAND_DISPLAY", c.waylandDisplay);
    if (c.portal) {
        ASSERT_TRUE(fake.start(PortalFake::bindingAll()));
    }
    EXPECT_EQ(GlobalHotKey::sessionBackend(), c.backend);
}

using Backend = GlobalHotKey::Backend;

INSTANTIATE_TEST_SUITE_P(Sessions, SessionBackendTest,
    ::testing::Values(SessionCase { "WaylandWithAPortal", "wayland", {}, true, Backend::Portal },
        SessionCase { "WaylandDisplayWithAPortal", {}, "wayland-0", true, Backend::Portal },
        SessionCase { "WaylandWithoutAPortal", "wayland", {}, false, Backend::None },
        SessionCase { "X11WithAPortal", "x11", {}, true, Backend::None },
        SessionCase { "NoneWithoutAPortal", {}, {}, false, Backend::None }),
    caseName);

} // namespace
