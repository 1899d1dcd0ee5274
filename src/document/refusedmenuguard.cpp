// SPDX-License-Identifier: MIT
#include "refusedmenuguard.h"

#include "base/logging.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>

RefusedMenuGuard::RefusedMenuGuard(QMenuBar *menuBar)
    : QObject(menuBar)
    , m_menuBar(menuBar)
{
    for (QAction *action : menuBar->actions()) {
        if (QMenu *menu = action->menu())
            menu->installEventFilter(this);
    }
    connect(qApp, &QApplication::focusChanged, this, &RefusedMenuGuard::noteFocus);
}

// The menu bar takes the focus when a key opens one of its menus, and gives it back when the
// menu is done with; a refused menu leaves it stranded there.
void RefusedMenuGuard::noteFocus(QWidget *old, QWidget *now)
{
    if (now == m_menuBar && old && old->window() == m_menuBar->window())
        m_focusBeforeMenuBar = old;
}

// A menu that the desktop showed has been painted; one hidden before its first paint was
// never on the screen.
bool RefusedMenuGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        m_unpainted = watched;
        break;
    case QEvent::Paint:
        if (m_unpainted == watched)
            m_unpainted = nullptr;
        break;
    case QEvent::Hide:
        if (m_unpainted == watched) {
            m_unpainted = nullptr;
            menuRefused();
        }
        break;
    default:
        break;
    }
    return false;
}

void RefusedMenuGuard::menuRefused()
{
    qCDebug(lcQuillfold) << "a menu was closed before it was shown";
    if (m_menuBar->window()->focusWidget() == m_menuBar && m_focusBeforeMenuBar)
        m_focusBeforeMenuBar->setFocus(Qt::PopupFocusReason);
}
