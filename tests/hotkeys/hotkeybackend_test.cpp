// SPDX-License-Identifier: MIT
// What a hot key does whichever backend claims its keys: the grabs of the private X server that
// scripts/test starts, and the shortcuts of each bus service's fake (tests/hotkeys/fake*.cpp) on a
// session bus of the test program's own.
#include "backendtest.h"
#include "desktop/desktoptest.h"
#include "hotkeys/kglobalaccelshortcut.h"
#include "hotkeys/portalshortcut.h"
#include "hotkeys/portalshortcutsession.h"
#include "hotkeys/xcbkeygrab.h"
#include "hotkeytable.h"
#include "printers.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int deadline = 10000;

/// A service on the private bus, faked, that binds every key asked for; it names a shortcut by
/// its id. The portal's shortcuts share one session.
template<typename Fake>
struct OnTheBus
{
    static constexpr const char *name = Fake::name;

    std::string whyUnavailable() const { return {}; }
    bool start() { return fake.start(Fake::bindingAll()); }
    bool stop() { return fake.stop(); }

    std::unique_ptr<HotKeyBackend> claim(const HotKeyRow &key)
    {
        if constexpr (std::is_same_v<Fake, PortalFake>) {
            if (!session)
                session = std::make_shared<PortalShortcutSession>();
            return std::make_unique<PortalShortcut>(
                session, key.id, key.description, key.combination);
        } else {
            return std::make_unique<KGlobalAccelShortcut>(
                key.combination, QLatin1String(key.id), QLatin1String(key.description));
        }
    }

    /// Presses that are not Todo's: its keys in place of its id, and its id in another
    /// application's part of the service.
    void pressOthers()
    {
        Fake::press(fake, QStringLiteral("Ctrl+Shift+K"), true);
        Fake::press(fake, QStringLiteral("todo"), false);
    }
    void pressTodo() { Fake::press(fake, QStringLiteral("todo"), true); }

    FakeService fake = Fake::make();
    std::shared_ptr<PortalShortcutSession> session;
};

/// The private X server: a hot key is a grab of its keys, pressed through the XTest extension.
struct OnTheXServer
{
    static constexpr const char *name = "X11";

    std::string whyUnavailable() const { return whyNoPrivateXServer(); }
    bool start() { return true; }
    bool stop() { return true; }

    std::unique_ptr<HotKeyBackend> claim(const HotKeyRow &key)
    {
        return std::make_unique<XcbKeyGrab>(key.combination, QLatin1String(key.id));
    }

    /// Todo's key with fewer modifiers, and with more.
    void pressOthers() { press({ "ctrl+k", "ctrl+alt+shift+k" }); }
    void pressTodo() { press({ "ctrl+shift+k" }); }

    static void press(const QStringList &keys)
    {
        EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), QStringList { "key" } + keys), 0);
    }
};

struct BackendName
{
    template<typename Backend>
    static std::string GetName(int)
    {
        return Backend::name;
    }
};

/// The hot keys claimed through the backend, while it is there.
template<typename Backend>
class HotKeyBackendTest : public HotKeysTest<HotKeyBackend>
{
protected:
    void SetUp() override
    {
        if (const std::string why = backend.whyUnavailable(); !why.empty())
            GTEST_SKIP() << why;
        PrivateBusTest::SetUp();
    }

    void TearDown() override
    {
        claimed.clear();
        EXPECT_TRUE(backend.stop());
    }

    Backend backend;
};

using Backends = ::testing::Types<OnTheXServer, OnTheBus<KGlobalAccelFake>, OnTheBus<PortalFake>>;
TYPED_TEST_SUITE(HotKeyBackendTest, Backends, BackendName);

TYPED_TEST(HotKeyBackendTest, EachHotKeyIsPressedOnlyByItsOwnKeys)
{
    ASSERT_TRUE(this->backend.start());
    for (const HotKeyRow &key : hotKeys)
        this->claimed.push_back(this->backend.claim(key));
    const QStringList all { "doing", "todo", "distractions" };
    ASSERT_TRUE(QTest::qWaitFor([&] { return this->activeIds() == all; }, deadline))
        << this->activeIds().join(' ').toStdString();
    QSignalSpy doing(this->claimed[0].get(), &HotKeyBackend::pressed);
    QSignalSpy todo(this->claimed[1].get(), &HotKeyBackend::pressed);
    QSignalSpy distractions(this->claimed[2].get(), &HotKeyBackend::pressed);
    this->backend.pressOthers();
    this->backend.pressTodo();
    // The presses arrive in order, so the earlier ones have been seen once this one is.
    ASSERT_TRUE(todo.wait(deadline));
    EXPECT_EQ(todo.count(), 1);
    EXPECT_EQ(doing.count() + distractions.count(), 0);
}

/// A service on the bus, found only while it is there.
template<typename Fake>
using BusServiceTest = FakeServiceTest<Fake, HotKeyBackend>;

using Fakes = ::testing::Types<KGlobalAccelFake, PortalFake>;
TYPED_TEST_SUITE(BusServiceTest, Fakes, FakeName);

TYPED_TEST(BusServiceTest, IsAvailableOnlyWhileTheServiceIsOnTheBus)
{
    EXPECT_FALSE(TypeParam::isAvailable());
    ASSERT_TRUE(this->fake.start(TypeParam::bindingAll()));
    EXPECT_TRUE(TypeParam::isAvailable());
}

} // namespace
