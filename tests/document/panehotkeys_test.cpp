// SPDX-License-Identifier: MIT
#include "document/panehotkeys.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace {

// The alert's text: the hot keys as their status names them and the advice, then the panes' keys.
struct AlertTextCase
{
    const char *name;
    QMap<Pane, HotKeyStatus> hotKeys;
    QString advice;
    QString hotKeysPart;

    friend void PrintTo(const AlertTextCase &c, std::ostream *os) { *os << c.name; }
};

class AlertTextTest : public ::testing::TestWithParam<AlertTextCase>
{};

TEST_P(AlertTextTest, NamesEachHotKeyThenThePanesKeys)
{
    const AlertTextCase &c = GetParam();
    EXPECT_EQ(PaneHotKeys::alertText(c.hotKeys, c.advice),
        c.hotKeysPart
            + "Doing:\nNew task - return\nComplete task - ⇧ return\n\n"
              "Todo: Complete task - ⇧ return\nMark incomplete - Ctrl+Shift+X");
}

INSTANTIATE_TEST_SUITE_P(Statuses, AlertTextTest,
    ::testing::Values(AlertTextCase { "TheKeysOfThisPlatform", {}, {},
                          "Global Hotkeys:\nDoing - Ctrl+Shift+J\nTodo - Ctrl+Shift+K\n"
                          "Distractions - Ctrl+Shift+L\nHide windows - Esc\n\n" },
        AlertTextCase { "AnUnavailableOneMarkedAndTheAdviceAfter", { { Pane::Todo, {} } },
            "Bind in the desktop's keyboard settings instead:\nquillfold --pane todo",
            "Global Hotkeys:\nDoing - Ctrl+Shift+J\nTodo - Ctrl+Shift+K (not available)\n"
            "Distractions - Ctrl+Shift+L\nHide windows - Esc\n\n"
            "Bind in the desktop's keyboard settings instead:\nquillfold --pane todo\n\n" },
        AlertTextCase { "TheKeysTheDesktopChoseAndWhyOneIsNotAvailable",
            { { Pane::Todo, { true, "Meta+T", {} } },
                { Pane::Distractions,
                    { false, {}, "its keys are taken by GNOME's “Lock screen”" } } },
            {},
            "Global Hotkeys:\nDoing - Ctrl+Shift+J\nTodo - Meta+T\nDistractions - "
            "Ctrl+Shift+L (not available: its keys are taken by GNOME's “Lock screen”)\n"
            "Hide windows - Esc\n\n" }),
    caseName);

} // namespace
