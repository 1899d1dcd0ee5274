// SPDX-License-Identifier: MIT
#include "platform/portalshortcutgrab.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace {

TEST(PortalShortcutGrab, CombinationsAreWrittenAsThePortalReadsThem)
{
    EXPECT_EQ(PortalShortcutGrab::portalTrigger(Qt::CTRL | Qt::SHIFT | Qt::Key_K), "CTRL+SHIFT+k");
    EXPECT_EQ(PortalShortcutGrab::portalTrigger(Qt::META | Qt::ALT | Qt::Key_F5), "ALT+LOGO+f5");
}

} // namespace
