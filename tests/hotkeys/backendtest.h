// SPDX-License-Identifier: MIT
// The application's hot keys claimed through a fake desktop service (tests/hotkeys/fake*.cpp)
// on the private session bus.
#pragma once

#include "base/applicationid.h"
#include "fakeservice.h"
#include "hotkeys/globalhotkey.h"
#include "hotkeys/hotkeybackend.h"
#include "hotkeys/kglobalaccelshortcut.h"
#include "hotkeys/portalshortcutsession.h"
#include "hotkeytable.h"

#include <QDBusObjectPath>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

/// KDE's kglobalaccel, faked: an action for each hot key, in the application's component.
struct KGlobalAccelFake
{
    static constexpr const char *name = "KGlobalAccel";
    static constexpr GlobalHotKey::Backend backend = GlobalHotKey::Backend::KGlobalAccel;

    static FakeService make()
    {
        return FakeService(QStringLiteral(FAKE_KGLOBALACCEL),
            QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"),
            QStringLiteral("org.quillfold.FakeKGlobalAccel"));
    }
    /// What the fake is started with for every key to be bound.
    static QStringList bindingAll() { return {}; }
    /// The keys it then names for the rows of hotKeys: the ones asked for.
    static QStringList boundKeys() { return { "Ctrl+Shift+J", "Ctrl+Shift+K", "Ctrl+Shift+L" }; }
    static bool isAvailable() { return KGlobalAccelShortcut::isAvailable(); }

    /// Has the service tell of a press of `shortcut`, in the application's component or in
    /// another one.
    static void press(FakeService &fake, const QString &shortcut, bool ours)
    {
        fake.ask(QStringLiteral("Press"),
            { ours ? applicationId() : QStringLiteral("org.example.Other"), shortcut });
    }
};

/// The desktop portal, faked: a shortcut for each hot key, all in one session.
struct PortalFake
{
    static constexpr const char *name = "Portal";
    static constexpr GlobalHotKey::Backend backend = GlobalHotKey::Backend::Portal;

    static FakeService make()
    {
        return FakeService(QStringLiteral(FAKE_PORTAL),
            QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.quillfold.FakePortal"));
    }
    static QStringList bindingAll() { return { QStringLiteral("bound") }; }
    /// The keys it then names for the rows of hotKeys: Ctrl+Alt and the first letter of the id,
    /// as a user might have chosen.
    static QStringList boundKeys() { return { "Ctrl+Alt+D", "Ctrl+Alt+T", "Ctrl+Alt+D" }; }
    static bool isAvailable() { return PortalShortcutSession::isAvailable(); }

    /// Has the portal tell of a press of `shortcut`, in the application's session or in
    /// another one.
    static void press(FakeService &fake, const QString &shortcut, bool ours)
    {
        const QDBusObjectPath session = ours
            ? fake.ask(QStringLiteral("Session")).arguments().value(0).value<QDBusObjectPath>()
            : QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/session/1_1/other"));
        fake.ask(QStringLiteral("Press"), { QVariant::fromValue(session), shortcut });
    }
};

/// The name of a fake in the names of typed tests.
struct FakeName
{
    template<typename Fake>
    static std::string GetName(int)
    {
        return Fake::name;
    }
};

/// Hot keys, one for each row of hotKeys from the first on, made with the private session bus.
template<typename HotKeyType>
class HotKeysTest : public PrivateBusTest
{
protected:
    /// The ids of the hot keys that are active.
    QStringList activeIds() const
    {
        QStringList ids;
        for (size_t i = 0; i < claimed.size(); ++i) {
            if (claimed[i]->isActive())
                ids << hotKeys[i].id;
        }
        return ids;
    }

    std::vector<std::unique_ptr<HotKeyType>> claimed;
};

/// Hot keys through the Service's fake while a test has started it. They go before the fake
/// stops.
template<typename Service, typename HotKeyType>
class FakeServiceTest : public HotKeysTest<HotKeyType>
{
protected:
    void SetUp() override
    {
        PrivateBusTest::SetUp();
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Quillfold"));
    }

    void TearDown() override
    {
        this->claimed.clear();
        EXPECT_TRUE(fake.stop());
    }

    FakeService fake = Service::make();
};
