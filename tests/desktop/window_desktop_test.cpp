// SPDX-License-Identifier: MIT
#include "desktoptest.h"
#include "document/singlewindowcontroller.h"
#include "printers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Checks that the window, together with the frame the window manager adds, exactly covers the
// screen's available area. The test asks for the full size before the window shows, waits for the
// frame, then waits for the geometry to match; describe() words the rectangles for failure
// messages.
std::string describe(const QRect &rect)
{
    return QStringLiteral("%1 x %2 at %3, %4")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x())
        .arg(rect.y())
        .toStdString();
}

// The window manager puts its frame around the window; the frame, title bar included, must
// fill the screen's available area and not reach past it.
using WindowDesktop = DesktopTest;

TEST_F(WindowDesktop, TheFramedWindowFillsTheAvailableAreaAndStaysInsideIt)
{
    const QTemporaryDir dir;
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    SingleWindowController window(&settings);
    window.fillScreen();
    window.show();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const auto framed
        = [&] { return window.windowHandle() && !window.windowHandle()->frameMargins().isNull(); };
    ASSERT_TRUE(QTest::qWaitFor(framed, 10000)) << "the window manager did not frame the window";
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry() == available; }, 10000))
        << describe(window.frameGeometry()) << " in " << describe(available);
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << describe(window.frameGeometry()) << " in " << describe(available);
    EXPECT_LT(window.geometry().height(), available.height()) << "the frame has no title bar";
}

} // namespace
