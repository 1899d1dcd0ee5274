// SPDX-License-Identifier: MIT
// The items of a window's menus, for the tests that go through them all.
#pragma once

#include <QAction>
#include <QList>
#include <QMenu>

/// The actions of the menus and of their submenus.
inline QList<QAction *> menuActions(const QList<QAction *> &actions)
{
    QList<QAction *> all;
    for (QAction *action : actions) {
        all.append(action);
        if (action->menu())
            all.append(menuActions(action->menu()->actions()));
    }
    return all;
}
