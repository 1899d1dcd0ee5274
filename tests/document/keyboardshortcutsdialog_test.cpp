// SPDX-License-Identifier: MIT
#include "document/keyboardshortcutsdialog.h"
#include "document/panehotkeys.h"
#include "document/singleviewcontroller.h"
#include "document/singlewindowcontroller.h"
#include "menuactions.h"
#include "printers.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

// A line of the window as it shows it: the heading above it, the command, the keys.
using Row = std::tuple<QString, QString, QString>;

QList<Row> rows(const QTreeWidget &tree)
{
    QList<Row> rows;
    for (int group = 0; group < tree.topLevelItemCount(); ++group) {
        const QTreeWidgetItem *heading = tree.topLevelItem(group);
        for (int line = 0; line < heading->childCount(); ++line)
            rows.append(
                { heading->text(0), heading->child(line)->text(0), heading->child(line)->text(1) });
    }
    return rows;
}

class KeyboardShortcutsDialogTest : public ::testing::Test
{
protected:
    /// Chooses Help > Keyboard Shortcuts and gives the lines of the window that opens.
    QList<Row> shownRows()
    {
        QList<Row> shown;
        QTimer::singleShot(0, [&shown] {
            auto *dialog
                = qobject_cast<KeyboardShortcutsDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = rows(*dialog->findChild<QTreeWidget *>("shortcuts"));
            dialog->reject();
        });
        window.viewController()->keyboardShortcurts();
        return shown;
    }

    QTemporaryDir dir;
    QSettings settings { dir.filePath("settings.ini"), QSettings::IniFormat };
    SingleWindowController window { &settings };
};

// A key that a menu gains later is listed without more ado.
TEST_F(KeyboardShortcutsDialogTest, ListsTheKeyOfEveryMenuCommand)
{
    auto *later = new QAction("Find", &window);
    later->setShortcut(Qt::CTRL | Qt::Key_F);
    window.findChild<QMenu *>("editMenu")->addAction(later);
    const QList<Row> shown = shownRows();
    int listed = 0;
    for (const QAction *action : menuActions(window.menuBar()->actions())) {
        if (action->shortcuts().isEmpty())
            continue;
        QStringList keys;
        for (const QKeySequence &key : action->shortcuts())
            keys.append(key.toString(QKeySequence::NativeText));
        const bool found = std::any_of(shown.cbegin(), shown.cend(), [&](const Row &row) {
            return std::get<1>(row) == action->iconText() && std::get<2>(row) == keys.join(", ");
        });
        EXPECT_TRUE(found) << action->objectName().toStdString() << " "
                           << keys.join(", ").toStdString();
        ++listed;
    }
    EXPECT_GE(listed, 17);
    EXPECT_TRUE(shown.contains(Row { "Edit", "Find", "Ctrl+F" }));
}

// Esc hides the windows only from a pane; the hot keys work anywhere.
TEST_F(KeyboardShortcutsDialogTest, ListsThePanesOwnKeysApartFromTheHotKeys)
{
    const QList<Row> shown = shownRows();
    const QList<Row> paneKeys {
        { "Doing", "New task", "Return" },
        { "Doing", "Complete task", "Shift+Return" },
        { "Doing", "Complete or reopen task", "Ctrl+Shift+X" },
        { "Doing", "Make the task a level deeper", "Tab" },
        { "Doing", "Make the task a level shallower", "Shift+Tab" },
        { "Todo", "Mark complete", "Shift+Return" },
        { "Todo", "Mark not complete", "Ctrl+Shift+X" },
        { "Every pane", "Hide Quillfold's windows", "Esc" },
    };
    for (const Row &key : paneKeys)
        EXPECT_TRUE(shown.contains(key)) << std::get<1>(key).toStdString();
    QStringList hotKeys;
    for (const auto &[heading, command, keys] : shown) {
        if (heading == "Anywhere on the desktop")
            hotKeys.append(keys);
    }
    EXPECT_EQ(hotKeys, (QStringList { "Ctrl+Shift+J", "Ctrl+Shift+K", "Ctrl+Shift+L" }));
}

// Every key reads as the menus write keys, which Qt reads back as the same keys.
TEST_F(KeyboardShortcutsDialogTest, NamesEveryKeyInOneNotation)
{
    for (const auto &[heading, command, keys] : shownRows()) {
        for (const QString &key : keys.split(", ")) {
            const QKeySequence read = QKeySequence::fromString(key, QKeySequence::NativeText);
            EXPECT_FALSE(read.isEmpty()) << key.toStdString();
            EXPECT_EQ(read.toString(QKeySequence::NativeText), key);
        }
    }
}

// Every column shows whole, remarks included, without scrolling sideways, and the title has
// room beside the title bar's buttons.
TEST_F(KeyboardShortcutsDialogTest, ShowsEveryColumnWholeAndItsTitle)
{
    QMap<Pane, HotKeyStatus> status;
    status.insert(Pane::Todo, { false, {}, "its keys are taken by GNOME's “Lock screen”" });
    const QList<ShortcutGroup> groups = QList<ShortcutGroup> { PaneHotKeys::shortcutGroup(status) }
        + paneKeyGroups() + menuShortcutGroups(*window.menuBar());
    KeyboardShortcutsDialog dialog(groups,
        "Bind in the desktop's keyboard settings instead:\n"
        "quillfold --pane todo",
        true, false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto *tree = dialog.findChild<QTreeWidget *>("shortcuts");
    ASSERT_TRUE(tree);
    EXPECT_TRUE(rows(*tree).contains(Row { "Anywhere on the desktop",
        "Show Quillfold with Todo focused\n(not available: its keys are taken by GNOME's “Lock "
        "screen”)",
        "Ctrl+Shift+K" }));
    EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        for (int column = 0; column < tree->columnCount(); ++column) {
            const int indent = column == 0 && (*it)->parent() ? tree->indentation() : 0;
            for (const QString &line : (*it)->text(column).split(u'\n')) {
                EXPECT_GE(
                    tree->columnWidth(column), indent + tree->fontMetrics().horizontalAdvance(line))
                    << line.toStdString();
            }
        }
    }
    const QString title = dialog.windowTitle() + " — Quillfold";
    EXPECT_GT(dialog.width(), dialog.fontMetrics().horizontalAdvance(title) + 150);
}

} // namespace
