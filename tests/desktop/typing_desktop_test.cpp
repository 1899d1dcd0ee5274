// SPDX-License-Identifier: MIT
#include "desktopsession.h"
#include "fixtures.h"
#include "printers.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(TypingDesktop, ADayTypedIntoTheRealProgramIsSavedByteForByte)
{
    if (DesktopSession::display().isEmpty())
        GTEST_SKIP() << "no private X server (scripts/test starts one with Xvfb)";
    DesktopSession session;
    const QString path = session.home().filePath("day.quillfold");
    QFile::copy(QStringLiteral(TEST_DATA_DIR "/sample.quillfold"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    session.start({ path });
    session.activateWindow("day.quillfold");
    const auto keys = [&](const QStringList &names) {
        session.xdotool(QStringList { "key", "--delay", "30" } + names);
    };
    const auto type = [&](const QString &text) { session.xdotool({ "type", text }); };

    keys({ "ctrl+1", "ctrl+End", "Return" });
    type("Call 25m");
    keys({ "Return" });
    type("Book room");
    keys({ "shift+Return", "ctrl+2", "ctrl+End", "Return" });
    type("Buy milk");
    keys({ "shift+Return", "ctrl+3", "ctrl+End", "Return" });
    type("idea");
    keys({ "ctrl+s", "ctrl+q" });
    EXPECT_EQ(session.waitForExit(), 0);

    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(),
        documentFile("- Write the summary\n    - ~~Find the figures~~\n    - Call 25m\n"
                     "        - ~~Book room~~",
            "~~Call the printer~~\n~~Buy milk~~",
            "Look up the train times\npay the gas bill\nidea"));
}

TEST(TypingDesktop, LineBreakKeysAreSavedAsLineFeedsAndKeypadEnterAddsATask)
{
    if (DesktopSession::display().isEmpty())
        GTEST_SKIP() << "no private X server (scripts/test starts one with Xvfb)";
    DesktopSession session;
    const QString path = session.home().filePath("keys.quillfold");
    QFile::copy(QStringLiteral(TEST_DATA_DIR "/sample.quillfold"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    session.start({ path });
    session.activateWindow("keys.quillfold");
    const auto keys = [&](const QStringList &names) {
        session.xdotool(QStringList { "key", "--delay", "30" } + names);
    };
    const auto type = [&](const QString &text) { session.xdotool({ "type", text }); };

    keys({ "ctrl+1", "ctrl+End", "KP_Enter" });
    type("kp");
    keys({ "ctrl+3", "ctrl+End", "shift+Return" });
    type("a");
    keys({ "shift+KP_Enter" });
    type("b");
    keys({ "ctrl+s", "ctrl+q" });
    EXPECT_EQ(session.waitForExit(), 0);

    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(),
        documentFile("- Write the summary\n    - ~~Find the figures~~\n    - kp",
            "~~Call the printer~~", "Look up the train times\npay the gas bill\na\nb"));
}

} // namespace
