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

// The menu bar takes the focus when a key opens one of its menus.
void RefusedMenuGuard::noteFocus(QWidget *old, QWidget *now)
{
    if (now == m_menuBar && old && old->window() == m_menuBar->window())
        m_focusBeforeMenuBar = old;
}

// What the menu bar does once a menu is gone (another menu, its own highlight after Esc, or
// the focus given back) is known only after the menu has handled its hiding.
bool RefusedMenuGuard::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Hide)
        QMetaObject::invokeMethod(this, &RefusedMenuGuard::menuClosed, Qt::QueuedConnection);
    return false;
}

void RefusedMenuGuard::menuClosed()
{
    if (m_menuBar->window()->focusWidget() != m_menuBar || m_menuBar->activeAction()
        || !m_focusBeforeMenuBar)
        return;
    qCDebug(lcQuillfold) << "a menu closed and left the menu bar with the focus";
    m_focusBeforeMenuBar->setFocus(Qt::PopupFocusReason);
}
