// SPDX-License-Identifier: MIT
// The main of test programs that run in-process on the private X server that scripts/test
// starts; without one they run offscreen, and their tests skip.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    const QByteArray display = qgetenv("QUILLFOLD_TEST_DISPLAY");
    qputenv("QT_QPA_PLATFORM", display.isEmpty() ? "offscreen" : "xcb");
    if (!display.isEmpty())
        qputenv("DISPLAY", display);
    // Qt 6.8's xcb integration asks the desktop portal a question as it starts, and leaks the
    // pending call of a program that ends before the answer, as one that only lists its tests.
    qputenv("QT_NO_XDG_DESKTOP_PORTAL", "1");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
