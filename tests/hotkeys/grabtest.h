// SPDX-License-Identifier: MIT
// The application's hot keys grabbed through a fake desktop service (tests/hotkeys/fake*.cpp)
// on the private session bus.
#pragma once

#include "fakeservice.h"
#include "hotkeys/shortcutgrab.h"
#include "hotkeytable.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

/// KDE's kglobalaccel, faked.
struct KGlobalAccelFake
{
    static FakeService make()
    {
        return FakeService(QStringLiteral(FAKE_KGLOBALACCEL),
            QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"),
            QStringLiteral("org.quillfold.FakeKGlobalAccel"));
    }
};

/// The desktop portal, faked.
struct PortalFake
{
    static FakeService make()
    {
        return FakeService(QStringLiteral(FAKE_PORTAL),
            QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.quillfold.FakePortal"));
    }
};

/// Grabs, a grab for each row of hotKeys from the first on, through the Service's fake while a
/// test has started it. The grabs go before the fake stops.
template<typename Service, typename Grab>
class GrabTest : public PrivateBusTest
{
protected:
    void SetUp() override
    {
        PrivateBusTest::SetUp();
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Quillfold"));
    }

    void TearDown() override
    {
        grabs.clear();
        EXPECT_TRUE(fake.stop());
    }

    /// The ids of the grabs that are active.
    QStringList activeIds() const
    {
        QStringList ids;
        for (size_t i = 0; i < grabs.size(); ++i) {
            if (grabs[i]->isActive())
                ids << hotKeys[i].id;
        }
        return ids;
    }

    FakeService fake = Service::make();
    std::vector<std::unique_ptr<Grab>> grabs;
};
