// SPDX-License-Identifier: MIT
#include "app/x11startupid.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace {

TEST(X11StartupId, TheRemoveMessageEscapesWhatWouldEndItsValue)
{
    const struct
    {
        QByteArray id;
        QByteArray message;
    } cases[] = {
        { "gnome-shell-1234-host-quillfold-0_TIME56789",
            "remove: ID=gnome-shell-1234-host-quillfold-0_TIME56789" },
        { "a b", "remove: ID=a\\ b" },
        { "say \"hi\"", "remove: ID=say\\ \\\"hi\\\"" },
        { "back\\slash", "remove: ID=back\\\\slash" },
    };
    for (const auto &each : cases)
        EXPECT_EQ(startupRemoveMessage(each.id), each.message + '\0') << each.id.toStdString();
}

} // namespace
