// SPDX-License-Identifier: MIT
#include "desktopsession.h"
#include "desktoptest.h"
#include "fixtures.h"
#include "printers.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int deadlineMs = 20000;

class HotKeysDesktop : public DesktopTest
{
protected:
    // Each section starts with known text, so a letter typed at the start of a pane shows in the
    // saved file which pane had the focus.
    QString document(const QString &name)
    {
        return writeFile(session.home().filePath(name), documentFile("- task", "buy milk", "note"));
    }

    /// Waits until `count` quillfold windows are visible and one of them has the focus.
    void waitForWindows(int count)
    {
        // Both conditions matter: windows can be visible while another program still has the
        // focus, and a hot key has done its work once one of ours has it.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return session.visibleWindows(".quillfold").size() == count
                    && session.activeWindowName().contains(".quillfold");
            },
            deadlineMs))
            << "visible: " << session.visibleWindows(".quillfold").size()
            << ", active: " << session.activeWindowName().toStdString();
    }

    void waitForHiddenWindows()
    {
        // Wait for this before the next hot key; otherwise waitForWindows could succeed on windows
        // that have not been hidden yet.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return session.visibleWindows(".quillfold").isEmpty(); }, deadlineMs));
    }

    /// Types the text into the focused pane of each of these windows.
    void typeInEach(const QStringList &windows, const QString &text)
    {
        // This activates a window but picks no pane, so the text lands in the pane that the hot
        // key or second start chose. Without --sync the typing could reach the window that was
        // active before.
        for (const QString &window : windows) {
            session.xdotool({ "windowactivate", "--sync", window });
            session.type(text);
        }
    }

    DesktopSession session;
};

TEST_F(HotKeysDesktop, HotKeysAndASecondStartBringEveryWindowForwardWithTheirPane)
{
    const QString a = document("a.quillfold");
    const QString b = document("b.quillfold");
    session.start({ a, b });
    waitForWindows(2);
    QProcess other;
    other.setProcessEnvironment(session.environment());
    other.start("xmessage", { "-name", "other", "another program" });
    session.activateWindow("other");
    const QStringList windows = session.visibleWindows(".quillfold");

    session.xdotool({ "key", "ctrl+shift+k" });
    waitForWindows(2);
    typeInEach(windows, "K");

    session.xdotool({ "key", "Escape" });
    waitForHiddenWindows();
    session.activateWindow("other");
    session.xdotool({ "key", "ctrl+shift+j" });
    waitForWindows(2);
    typeInEach(windows, "J");

    session.xdotool({ "key", "Escape" });
    waitForHiddenWindows();
    EXPECT_EQ(session.runAgain({ "--pane", "distractions" }), 0);
    waitForWindows(2);
    typeInEach(windows, "L");

    for (const QString &window : windows) {
        session.xdotool({ "windowactivate", "--sync", window });
        session.xdotool({ "key", "ctrl+s" });
    }
    session.xdotool({ "key", "ctrl+q" });
    EXPECT_EQ(session.waitForExit(), 0);
    other.kill();
    other.waitForFinished();
    for (const QString &path : { a, b })
        EXPECT_EQ(readFile(path), documentFile("- Jtask", "Kbuy milk", "Lnote"));
    EXPECT_EQ(session.standardError().count("Document::enableWindow invoked"), 6);
}

// Start at Login writes an entry; what its Exec key runs claims the hot keys and shows nothing
// until one of them is pressed.
TEST_F(HotKeysDesktop, StartAtLoginStartsHiddenUntilAHotKeyBringsAWindowForward)
{
    const QString a = document("a.quillfold");
    session.start({ a });
    waitForWindows(1);
    // The menu is a window of the program's class, without a name of its own.
    session.xdotool({ "key", "alt+f" });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return session.xdotool({ "search", "--onlyvisible", "--class", "quillfold" })
                       .split('\n', Qt::SkipEmptyParts)
                       .size()
                == 2;
        },
        deadlineMs))
        << "Alt+F opened no File menu";
    session.xdotool({ "key", "l" });
    const QString entry
        = session.home().filePath("config/autostart/org.quillfold.Quillfold.desktop");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(entry); }, deadlineMs))
        << "File > Start at Login wrote no entry";
    session.xdotool({ "key", "ctrl+q" });
    ASSERT_EQ(session.waitForExit(), 0);

    // A build folder is not on PATH, so the entry names this program by its path.
    const QStringList lines = QString::fromUtf8(readFile(entry)).split('\n');
    const auto exec = std::find_if(
        lines.cbegin(), lines.cend(), [](const QString &line) { return line.startsWith("Exec="); });
    ASSERT_NE(exec, lines.cend());
    const QStringList command = exec->mid(5).split(' ');
    ASSERT_EQ(command.first(), QFileInfo(QUILLFOLD_BINARY).canonicalFilePath());
    session.start(command.mid(1));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return session.standardError().contains("started with every window hidden"); },
        deadlineMs))
        << "the start did not finish";
    EXPECT_EQ(session.visibleWindows("Quillfold"), QStringList());

    session.xdotool({ "key", "ctrl+shift+l" });
    waitForWindows(1);
    session.type("L");
    session.xdotool({ "key", "ctrl+s" });
    session.xdotool({ "key", "ctrl+q" });
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_EQ(readFile(a), documentFile("- task", "buy milk", "Lnote"));
}

TEST_F(HotKeysDesktop, AHotKeyTakenByAnotherProgramLeavesTheOthersWorking)
{
    QProcess holder;
    holder.setProcessEnvironment(session.environment());
    holder.start(QStringLiteral(QUILLFOLD_GRABKEY), { "0x6b", "5" }); // Ctrl+Shift+K
    ASSERT_TRUE(holder.waitForReadyRead(deadlineMs)) << holder.readAllStandardError().data();
    ASSERT_EQ(holder.readAllStandardOutput().trimmed(), "grabbed");

    const QString a = document("a.quillfold");
    session.start({ a });
    waitForWindows(1);
    session.xdotool({ "key", "Escape" });
    waitForHiddenWindows();
    session.xdotool({ "key", "ctrl+shift+l" });
    waitForWindows(1);
    session.type("L");
    session.xdotool({ "key", "ctrl+s", "ctrl+q" });
    EXPECT_EQ(session.waitForExit(), 0);
    holder.kill();
    holder.waitForFinished();
    EXPECT_EQ(readFile(a), documentFile("- task", "buy milk", "Lnote"));
    EXPECT_TRUE(session.standardError().contains("Ctrl+Shift+K is taken by another program"))
        << session.standardError().toStdString();
}

} // namespace
