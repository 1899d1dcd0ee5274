// SPDX-License-Identifier: MIT
#include "desktopsession.h"
#include "desktoptest.h"
#include "fixtures.h"
#include "printers.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using TypingDesktop = DesktopTest;

TEST_F(TypingDesktop, ADayTypedIntoTheRealProgramIsSavedByteForByte)
{
    DesktopSession session;
    const QString path = session.copySample("day.quillfold");

    session.start({ path });
    session.activateWindow("day.quillfold");

    const QByteArray typed = session.typeADay();
    session.keys({ "ctrl+s", "ctrl+q" });
    EXPECT_EQ(session.waitForExit(), 0);

    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), typed);
}

TEST_F(TypingDesktop, LineBreakKeysAreSavedAsLineFeedsAndKeypadEnterAddsATask)
{
    DesktopSession session;
    const QString path = session.copySample("keys.quillfold");

    session.start({ path });
    session.activateWindow("keys.quillfold");

    session.keys({ "ctrl+1", "ctrl+End", "KP_Enter" });
    session.type("kp");
    session.keys({ "ctrl+3", "ctrl+End", "shift+Return" });
    session.type("a");
    session.keys({ "shift+KP_Enter" });
    session.type("b");
    session.keys({ "ctrl+s", "ctrl+q" });
    EXPECT_EQ(session.waitForExit(), 0);

    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(),
        documentFile("- Write the summary\n    - ~~Find the figures~~\n    - kp",
            "~~Call the printer~~", "Look up the train times\npay the gas bill\na\nb"));
}

} // namespace
