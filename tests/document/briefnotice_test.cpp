// SPDX-License-Identifier: MIT
#include "document/briefnotice.h"
#include "printers.h"

#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

qsizetype runningTimers(const QObject &object)
{
    qsizetype running = 0;
    for (const QTimer *timer : object.findChildren<QTimer *>())
        running += timer->isActive();
    return running;
}

// Gone by itself, with nothing left running that would wake the program.
TEST(BriefNotice, ShowsForItsDurationThenGoesAndLeavesNoTimer)
{
    QWidget window;
    auto *notice = new BriefNotice(&window);
    window.show();
    EXPECT_FALSE(notice->isVisible());
    notice->setDuration(100ms);
    notice->showNotice("first");
    notice->showNotice("second");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), "second");
    EXPECT_EQ(notice->backgroundRole(), QPalette::ToolTipBase);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notice->isVisible(); }, 5000));
    EXPECT_EQ(runningTimers(*notice), 0);
}

} // namespace
