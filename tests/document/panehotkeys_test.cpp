// SPDX-License-Identifier: MIT
#include "document/panehotkeys.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace {

// The hot keys as the Keyboard Shortcuts window lists them: the keys their status names, each
// one that is not available marked so.
struct ShortcutGroupCase
{
    const char *name;
    QMap<Pane, HotKeyStatus> hotKeys;
    QList<KeyboardShortcut> shortcuts;

    friend void PrintTo(const ShortcutGroupCase &c, std::ostream *os) { *os << c.name; }
};

class ShortcutGroupTest : public ::testing::TestWithParam<ShortcutGroupCase>
{};

TEST_P(ShortcutGroupTest, NamesEachHotKeyAsItsStatusDoes)
{
    const ShortcutGroup group = PaneHotKeys::shortcutGroup(GetParam().hotKeys);
    EXPECT_EQ(group.title, "Anywhere on the desktop");
    EXPECT_EQ(group.shortcuts, GetParam().shortcuts);
}

const KeyboardShortcut doing { "Show Quillfold with Doing focused", "Ctrl+Shift+J", {} };
const KeyboardShortcut todo { "Show Quillfold with Todo focused", "Ctrl+Shift+K", {} };
const KeyboardShortcut distractions { "Show Quillfold with Distractions focused", "Ctrl+Shift+L",
    {} };

INSTANTIATE_TEST_SUITE_P(Statuses, ShortcutGroupTest,
    ::testing::Values(
        ShortcutGroupCase { "TheKeysOfThisPlatform", {}, { doing, todo, distractions } },
        ShortcutGroupCase { "AnUnavailableOneMarked", { { Pane::Todo, {} } },
            { doing, { todo.command, todo.keys, "not available" }, distractions } },
        ShortcutGroupCase { "TheKeysTheDesktopChoseAndWhyOneIsNotAvailable",
            { { Pane::Todo, { true, "Meta+T", {} } },
                { Pane::Distractions,
                    { false, {}, "its keys are taken by GNOME's “Lock screen”" } } },
            { doing, { todo.command, "Meta+T", {} },
                { distractions.command, distractions.keys,
                    "not available: its keys are taken by GNOME's “Lock screen”" } } }),
    caseName);

} // namespace
