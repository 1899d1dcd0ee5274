// SPDX-License-Identifier: MIT
#include "shortcutgroups.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

QString keysText(const QList<QKeySequence> &keys)
{
    QStringList texts;
    for (const QKeySequence &key : keys)
        texts.append(key.toString(QKeySequence::NativeText));
    return texts.join(QStringLiteral(", "));
}

// The actions' own texts without their mnemonics and trailing dots, as QAction::iconText()
// gives them.
void addMenuKeys(const QMenu &menu, QList<KeyboardShortcut> *shortcuts)
{
    for (const QAction *action : menu.actions()) {
        if (action->menu())
            addMenuKeys(*action->menu(), shortcuts);
        else if (!action->shortcuts().isEmpty())
            shortcuts->append({ action->iconText(), keysText(action->shortcuts()), {} });
    }
}

// The texts of the table below are marked for translation where they stand.
QString translated(const char *text)
{
    return QCoreApplication::translate("ShortcutGroups", text);
}

KeyboardShortcut paneKey(const char *command, QKeyCombination keys)
{
    return { translated(command), keysText({ QKeySequence(keys) }), {} };
}

} // namespace

QList<ShortcutGroup> menuShortcutGroups(const QMenuBar &menuBar)
{
    QList<ShortcutGroup> groups;
    for (const QAction *menuAction : menuBar.actions()) {
        if (!menuAction->menu())
            continue;
        ShortcutGroup group { menuAction->iconText(), {} };
        addMenuKeys(*menuAction->menu(), &group.shortcuts);
        if (!group.shortcuts.isEmpty())
            groups.append(group);
    }
    return groups;
}

QList<ShortcutGroup> paneKeyGroups()
{
    return {
        { translated(QT_TRANSLATE_NOOP("ShortcutGroups", "Doing")),
            { paneKey(
                  QT_TRANSLATE_NOOP("ShortcutGroups", "New task"), QKeyCombination(Qt::Key_Return)),
                paneKey(QT_TRANSLATE_NOOP("ShortcutGroups", "Complete task"),
                    Qt::SHIFT | Qt::Key_Return),
                paneKey(QT_TRANSLATE_NOOP("ShortcutGroups", "Complete or reopen task"),
                    Qt::CTRL | Qt::SHIFT | Qt::Key_X),
                paneKey(QT_TRANSLATE_NOOP("ShortcutGroups", "Make the task a level deeper"),
                    QKeyCombination(Qt::Key_Tab)),
                paneKey(QT_TRANSLATE_NOOP("ShortcutGroups", "Make the task a level shallower"),
                    Qt::SHIFT | Qt::Key_Tab) } },
        { translated(QT_TRANSLATE_NOOP("ShortcutGroups", "Todo")),
            { paneKey(
                  QT_TRANSLATE_NOOP("ShortcutGroups", "Mark complete"), Qt::SHIFT | Qt::Key_Return),
                paneKey(QT_TRANSLATE_NOOP("ShortcutGroups", "Mark not complete"),
                    Qt::CTRL | Qt::SHIFT | Qt::Key_X) } },
        { translated(QT_TRANSLATE_NOOP("ShortcutGroups", "Every pane")),
            { paneKey(QT_TRANSLATE_NOOP("ShortcutGroups", "Hide Quillfold's windows"),
                QKeyCombination(Qt::Key_Escape)) } },
    };
}
