// SPDX-License-Identifier: MIT
#include "printers.h"
#include "text/keytext.h"

#include <gtest/gtest.h>

namespace {

struct KeyTextCase
{
    const char *name;
    QString text;
    QString onThisPlatform;
};

class KeyTextTest : public ::testing::TestWithParam<KeyTextCase>
{};

// Only the Command and Shift glyphs together, in that order, stand for Ctrl+Shift+.
TEST_P(KeyTextTest, NamesTheKeysAsThisPlatformDoes)
{
    EXPECT_EQ(platformKeyText(GetParam().text), GetParam().onThisPlatform);
}

INSTANTIATE_TEST_SUITE_P(Texts, KeyTextTest,
    ::testing::Values(KeyTextCase { "OneKey", "Doing - ⌘⇧J", "Doing - Ctrl+Shift+J" },
        KeyTextCase { "EveryKey", "⌘⇧J ⌘⇧K\n⌘⇧L", "Ctrl+Shift+J Ctrl+Shift+K\nCtrl+Shift+L" },
        KeyTextCase { "NoGlyphs", "Hide windows - Esc", "Hide windows - Esc" },
        KeyTextCase { "ShiftAlone", "Complete task - ⇧ return", "Complete task - ⇧ return" },
        KeyTextCase { "CommandAlone", "⌘J", "⌘J" }, KeyTextCase { "ShiftFirst", "⇧⌘J", "⇧⌘J" },
        KeyTextCase { "Empty", "", "" }),
    caseName);

} // namespace
