// SPDX-License-Identifier: MIT
#include "document/panehotkeys.h"

#include <gtest/gtest.h>

namespace {

/// A row of the alert's text: how the keys stand, the advice, how the text begins, and how many
/// blank lines part its sections.
struct AlertCase
{
    const char *name;
    QMap<Pane, HotKeyStatus> status;
    QString advice;
    QString begins;
    qsizetype blankLines;
};

void PrintTo(const AlertCase &row, std::ostream *out)
{
    *out << row.name;
}

const QString keysOfThisPlatform = QStringLiteral(
    "Global Hotkeys:\nDoing - Ctrl+Shift+J\nTodo - Ctrl+Shift+K\nDistractions - Ctrl+Shift+L\n"
    "Hide windows - Esc\n\n");

const AlertCase alertCases[] = {
    { "keys of this platform", {}, {}, keysOfThisPlatform + "Doing:\n", 2 },
    { "an unavailable key, with the advice", { { Pane::Todo, {} } },
        "Bind in the desktop's keyboard settings instead:\nquillfold --pane todo",
        "Global Hotkeys:\nDoing - Ctrl+Shift+J\nTodo - Ctrl+Shift+K (not available)\n"
        "Distractions - Ctrl+Shift+L\nHide windows - Esc\n\n"
        "Bind in the desktop's keyboard settings instead:\nquillfold --pane todo\n\nDoing:\n",
        3 },
    { "keys the desktop chose, and one taken",
        {
            { Pane::Todo, { true, "Meta+T", {} } },
            { Pane::Distractions, { false, {}, "its keys are taken by GNOME's “Lock screen”" } },
        },
        {},
        "Global Hotkeys:\nDoing - Ctrl+Shift+J\nTodo - Meta+T\n"
        "Distractions - Ctrl+Shift+L (not available: its keys are taken "
        "by GNOME's “Lock screen”)\nHide windows - Esc\n\nDoing:",
        2 },
};

class PaneHotKeysAlertTest : public ::testing::TestWithParam<AlertCase>
{};

TEST_P(PaneHotKeysAlertTest, TextNamesEachKeyAsItStands)
{
    const AlertCase &row = GetParam();
    const QString text = PaneHotKeys::alertText(row.status, row.advice);
    EXPECT_TRUE(text.startsWith(row.begins)) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\n\nDoing:\nNew task - return\nComplete task - ⇧ return\n\n"
                              "Todo: Complete task - ⇧ return\nMark incomplete - Ctrl+Shift+X"))
        << text.toStdString();
    EXPECT_EQ(text.split('\n').count(QString()), row.blankLines) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(, PaneHotKeysAlertTest, ::testing::ValuesIn(alertCases));

} // namespace
