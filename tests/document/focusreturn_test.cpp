// SPDX-License-Identifier: MIT
#include "document/focusreturn.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct FocusReturnTest : ::testing::Test
{
    void SetUp() override
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Opens a menu, which takes the keyboard.
    bool popUpMenu()
    {
        menu.addAction("item");
        menu.popup(window.geometry().center());
        return QTest::qWaitFor(
            [this] { return QGuiApplication::focusWindow() == menu.windowHandle(); });
    }

    QWidget window;
    QMenu menu { &window };
    int calls = 0;
};

TEST_F(FocusReturnTest, CallsAtOnceWhereTheWindowHasTheKeyboard)
{
    FocusReturn::then(&window, [this] { ++calls; });
    EXPECT_EQ(calls, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

TEST_F(FocusReturnTest, WaitsWhileAPopupHasTheKeyboard)
{
    ASSERT_TRUE(popUpMenu());
    FocusReturn::then(&window, [this] { ++calls; });
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
    menu.close();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([this] { return calls == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

// A popup that keeps the keyboard, or another application that takes it, delays the call only for
// a moment.
TEST_F(FocusReturnTest, CallsWhenTheKeyboardStaysAway)
{
    ASSERT_TRUE(popUpMenu());
    FocusReturn::then(&window, [this] { ++calls; });
    EXPECT_TRUE(QTest::qWaitFor([this] { return calls == 1; }));
    EXPECT_TRUE(menu.isVisible());
}

TEST_F(FocusReturnTest, NothingIsCalledOnceTheContextIsGone)
{
    ASSERT_TRUE(popUpMenu());
    auto gone = std::make_unique<QObject>();
    bool goneCalled = false;
    FocusReturn::then(gone.get(), [&goneCalled] { goneCalled = true; });
    FocusReturn::then(&window, [this] { ++calls; });
    gone.reset();
    menu.close();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([this] { return calls == 1; }));
    EXPECT_FALSE(goneCalled);
}

} // namespace
