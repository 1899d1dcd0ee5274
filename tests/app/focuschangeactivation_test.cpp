// SPDX-License-Identifier: MIT
#include "app/focuschangeactivation.h"
#include "printers.h"

#include <QString>
#include <QVersionNumber>

#include <gtest/gtest.h>

namespace {

struct PlatformCase
{
    const char *name;
    const char *platform;
    QVersionNumber version;
    bool asks;
};

class FocusChangeActivationTest : public ::testing::TestWithParam<PlatformCase>
{};

TEST_P(FocusChangeActivationTest, OnlyQtsWaylandPluginBefore65AsksAtEveryFocusChange)
{
    EXPECT_EQ(
        qtActivatesOnFocusChange(QString::fromLatin1(GetParam().platform), GetParam().version),
        GetParam().asks);
}

INSTANTIATE_TEST_SUITE_P(Platforms, FocusChangeActivationTest,
    ::testing::Values(PlatformCase { "Wayland64", "wayland", { 6, 4, 2 }, true },
        PlatformCase { "WaylandEgl64", "wayland-egl", { 6, 4, 3 }, true },
        PlatformCase { "Wayland65", "wayland", { 6, 5, 0 }, false },
        PlatformCase { "Wayland68", "wayland", { 6, 8, 2 }, false },
        PlatformCase { "Xcb64", "xcb", { 6, 4, 2 }, false },
        PlatformCase { "Offscreen64", "offscreen", { 6, 4, 2 }, false }),
    caseName);

} // namespace
