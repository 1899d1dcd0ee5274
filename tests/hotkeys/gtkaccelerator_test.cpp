// SPDX-License-Identifier: MIT
#include "hotkeys/gtkaccelerator.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace {

// Checks the conversions between GTK accelerator strings and QKeyCombination, the rewriting of
// accelerators inside a text, the edits to a list of paths and the search for the holder of a key.
// Parsing and the path lists are table-driven: a case struct feeds a TEST_P body through its
// INSTANTIATE list, so a new case is a new row. The tests call the functions directly with literal
// input and share only constants, so their order does not matter.
const QKeyCombination ctrlShiftJ = Qt::CTRL | Qt::SHIFT | Qt::Key_J;

struct AcceleratorCase
{
    const char *accelerator;
    // A default QKeyCombination() is the expected answer for input that names no usable key, so
    // such rows need no separate flag.
    QKeyCombination combination;
};

class ParseTest : public ::testing::TestWithParam<AcceleratorCase>
{};

TEST_P(ParseTest, ReadsTheCombinationAsGtkDoes)
{
    EXPECT_EQ(
        parseGtkAccelerator(QString::fromUtf8(GetParam().accelerator)), GetParam().combination);
}

INSTANTIATE_TEST_SUITE_P(Accelerators, ParseTest,
    ::testing::Values(AcceleratorCase { "<Control><Shift>j", ctrlShiftJ },
        AcceleratorCase { "<Shift><Control>J", ctrlShiftJ },
        AcceleratorCase { "<Primary><Shift>j", ctrlShiftJ },
        AcceleratorCase { "<ctrl><shft>j", ctrlShiftJ },
        AcceleratorCase { "<Control>J", Qt::CTRL | Qt::Key_J },
        AcceleratorCase { "<Super>t", Qt::META | Qt::Key_T },
        AcceleratorCase { "<Mod1>F4", Qt::ALT | Qt::Key_F4 },
        AcceleratorCase { "<Alt>Return", Qt::ALT | Qt::Key_Return },
        AcceleratorCase { "<Control><Alt>Delete", Qt::CTRL | Qt::ALT | Qt::Key_Delete },
        AcceleratorCase { "<Super>1", Qt::META | Qt::Key_1 },
        // Disabled bindings, paths of other lists and what Qt has no key for are no keys.
        AcceleratorCase { "", QKeyCombination() },
        AcceleratorCase { "disabled", QKeyCombination() },
        AcceleratorCase { "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/"
                          "custom0/",
            QKeyCombination() },
        AcceleratorCase { "<Control><Shift>", QKeyCombination() },
        AcceleratorCase { "<Bogus>j", QKeyCombination() },
        AcceleratorCase { "XF86AudioMute", QKeyCombination() }));

TEST(GtkAccelerator, WritesWhatItReads)
{
    for (const QKeyCombination combination :
        { ctrlShiftJ, Qt::CTRL | Qt::SHIFT | Qt::Key_L, Qt::META | Qt::ALT | Qt::Key_F5 }) {
        EXPECT_EQ(parseGtkAccelerator(gtkAccelerator(combination)), combination);
    }
    // The round trip above would accept any spelling that the parser reads, so this pins the
    // written one: Control before Shift, and the letter in lower case.
    EXPECT_EQ(gtkAccelerator(ctrlShiftJ), "<Control><Shift>j");
}

struct ReadableCase
{
    const char *name;
    const char *text;
    const char *readable;
};

class ReadableTest : public ::testing::TestWithParam<ReadableCase>
{};

TEST_P(ReadableTest, WritesTheAcceleratorsOfATextAsQtNamesKeys)
{
    EXPECT_EQ(withReadableAccelerators(QString::fromUtf8(GetParam().text)), GetParam().readable);
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadableTest,
    ::testing::Values(
        ReadableCase { "OneAccelerator", "Press <Shift><Control>j", "Press Ctrl+Shift+J" },
        ReadableCase { "Two", "<Control>F5 or <Alt><Super>t", "Ctrl+F5 or Meta+Alt+T" },
        ReadableCase { "QtsNamesAlready", "Ctrl+Shift+J", "Ctrl+Shift+J" },
        ReadableCase { "AnUnknownModifier", "Press <Bogus>j", "Press <Bogus>j" },
        ReadableCase { "Empty", "", "" }),
    caseName);

const QString own = QStringLiteral("/k/quillfold-doing/");

struct ListCase
{
    const char *name;
    QStringList before;
    QStringList added;
    QStringList removed;
};

class ListTest : public ::testing::TestWithParam<ListCase>
{};

TEST_P(ListTest, KeepsTheUsersEntriesInTheirOrderAndNeverDoublesOne)
{
    const QStringList ours { own, QStringLiteral("/k/quillfold-todo/") };
    EXPECT_EQ(withPathsAdded(GetParam().before, ours), GetParam().added);
    // Removal starts from the list after adding, not from `before`, so it need not restore the
    // original: in OneThereAlready `own` was there at first, yet only /k/custom0/ is left.
    EXPECT_EQ(withPathsRemoved(GetParam().added, ours), GetParam().removed);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListTest,
    ::testing::Values(ListCase { "Empty", {}, { own, "/k/quillfold-todo/" }, {} },
        ListCase { "UsersOwn", { "/k/custom1/", "/k/custom0/" },
            { "/k/custom1/", "/k/custom0/", own, "/k/quillfold-todo/" },
            { "/k/custom1/", "/k/custom0/" } },
        ListCase { "OneThereAlready", { own, "/k/custom0/" },
            { own, "/k/custom0/", "/k/quillfold-todo/" }, { "/k/custom0/" } },
        ListCase { "UsersDoubleKept", { "/k/custom0/", "/k/custom0/" },
            { "/k/custom0/", "/k/custom0/", own, "/k/quillfold-todo/" },
            { "/k/custom0/", "/k/custom0/" } }),
    [](const ::testing::TestParamInfo<ListCase> &info) { return info.param.name; });

TEST(GtkAccelerator, NamesTheFirstHolderOfTheCombination)
{
    // The second and third holders both have Ctrl+Shift+J in different spellings, so a match needs
    // parsed combinations, a look at every accelerator of a holder, and the first holder in list
    // order.
    const QList<KeyHolder> holders {
        { "Terminal", { "<Super>t" } },
        { "Hide window", { "<Super>h", "<Shift><Control>j" } },
        { "Later", { "<Primary><Shift>j" } },
    };
    EXPECT_EQ(holderOf(ctrlShiftJ, holders), "Hide window");
    EXPECT_EQ(holderOf(Qt::CTRL | Qt::SHIFT | Qt::Key_K, holders), QString());
    EXPECT_EQ(holderOf(Qt::META | Qt::Key_T, holders), "Terminal");
}

} // namespace
