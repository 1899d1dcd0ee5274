// SPDX-License-Identifier: MIT
#include "app/focuschangeactivation.h"

#include <QString>
#include <QVersionNumber>

#include <gtest/gtest.h>

TEST(FocusChangeActivation, OnlyQtsWaylandPluginBefore65AsksAtEveryFocusChange)
{
    const struct
    {
        const char *platform;
        QVersionNumber version;
        bool asks;
    } cases[] = {
        { "wayland", { 6, 4, 2 }, true },
        { "wayland-egl", { 6, 4, 3 }, true },
        { "wayland", { 6, 5, 0 }, false },
        { "wayland", { 6, 8, 2 }, false },
        { "xcb", { 6, 4, 2 }, false },
        { "offscreen", { 6, 4, 2 }, false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(qtActivatesOnFocusChange(QString::fromLatin1(c.platform), c.version), c.asks)
            << c.platform << ' ' << qPrintable(c.version.toString());
}
