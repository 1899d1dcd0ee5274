// SPDX-License-Identifier: MIT
// The countdown of the real program, in the system tray of the private X server.
#include "desktopsession.h"
#include "desktoptest.h"
#include "editors/clipview.h"
#include "fixtures.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr int deadlineMs = 20000;

class CountdownDesktop : public DesktopTest
{
protected:
    // Starts the program on a document whose first Doing line is a duration link.
    void startOnALink()
    {
        const QString path = session.home().filePath("link.quillfold");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(documentFile("- 25m", "", ""));
        file.close();
        session.start({ path });
        window = session.activateWindow("link.quillfold");
    }

    // Clicks the link at the start of Doing's first line, below the menu bar and the pane's
    // header, and gives the tray item's window.
    QString startTheCountdown()
    {
        const QString lineY = QString::number(36 + clipViewMargins().top());
        session.xdotool({ "mousemove", "--window", window, "40", lineY, "click", "1" });
        QString item;
        const bool shown = QTest::qWaitFor(
            [&] {
                item = trayItem();
                return !item.isEmpty();
            },
            deadlineMs);
        EXPECT_TRUE(shown) << "no tray item showed after a click on the link";
        return item;
    }

    // The program's windows in sight, besides the document's: the tray item, and its menu
    // while it shows.
    QStringList otherWindows()
    {
        QStringList windows = session.xdotool({ "search", "--onlyvisible", "--class", "quillfold" })
                                  .split('\n', Qt::SkipEmptyParts);
        windows.removeAll(window);
        return windows;
    }

    // The tray item's window, once the tray holds it; empty before. A new item shows for a
    // moment at the top left of the screen, until the tray at the foot of the screen takes it in,
    // and a click meanwhile misses it.
    QString trayItem()
    {
        const QStringList windows = otherWindows();
        if (windows.size() != 1)
            return QString();
        const QString geometry
            = session.xdotool({ "getwindowgeometry", "--shell", windows.constFirst() });
        const QRegularExpression top(
            QStringLiteral("^Y=(\\d+)$"), QRegularExpression::MultilineOption);
        return top.match(geometry).captured(1).toInt() > 0 ? windows.constFirst() : QString();
    }

    DesktopSession session;
    QString window;
};

// The item's menu stops the countdown: the item goes, and no alert comes.
TEST_F(CountdownDesktop, TheTrayMenuStopsTheCountdown)
{
    startOnALink();
    const QString item = startTheCountdown();
    ASSERT_FALSE(item.isEmpty());
    session.xdotool({ "mousemove", "--window", item, "8", "8", "click", "3" });
    // The menu's last item is Stop Countdown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return otherWindows().size() == 2; }, deadlineMs))
        << "a right click on the tray item opened no menu";
    session.keys({ "Up", "Return" });
    EXPECT_TRUE(QTest::qWaitFor([&] { return otherWindows().isEmpty(); }, deadlineMs))
        << "the tray item stayed after Stop Countdown";
    session.keys({ "ctrl+q" });
    EXPECT_EQ(session.waitForExit(), 0);
}

// While every window is hidden and no countdown runs, the tray item is the way back: its menu's
// Doing brings the window forward, and the item goes again.
TEST_F(CountdownDesktop, WhileEveryWindowIsHiddenTheTrayItemLeadsBack)
{
    startOnALink();
    ASSERT_TRUE(otherWindows().isEmpty()) << "a tray item showed beside the window";
    session.keys({ "Escape" });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return session.visibleWindows("link.quillfold").isEmpty() && !trayItem().isEmpty(); },
        deadlineMs))
        << "no tray item showed while the window was hidden";
    session.xdotool({ "mousemove", "--window", trayItem(), "8", "8", "click", "3" });
    ASSERT_TRUE(QTest::qWaitFor([&] { return otherWindows().size() == 2; }, deadlineMs))
        << "a right click on the tray item opened no menu";
    // The menu's first item is Doing.
    session.keys({ "Down", "Return" });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !session.visibleWindows("link.quillfold").isEmpty() && otherWindows().isEmpty();
        },
        deadlineMs))
        << "Doing in the tray menu did not bring the window back alone";
    session.keys({ "ctrl+q" });
    EXPECT_EQ(session.waitForExit(), 0);
}

// Ended while the tray shows a countdown, the program ends as it should, without a crash.
TEST_F(CountdownDesktop, ATerminationWhileTheTrayShowsACountdownEndsCleanly)
{
    startOnALink();
    ASSERT_FALSE(startTheCountdown().isEmpty());
    session.sendSignal(SIGTERM);
    EXPECT_EQ(session.waitForExit(), 0) << session.standardError().toStdString();
}

} // namespace
