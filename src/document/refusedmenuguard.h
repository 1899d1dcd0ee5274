// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>

class QMenuBar;
class QWidget;

/// Hands the keyboard back to the widget that had it when the desktop refuses a menu that the
/// keyboard opened from the menu bar. A Wayland compositor may dismiss a menu before it ever
/// shows it (Mutter does when the keys that opened it were released before the menu asked for
/// its grab); the menu bar then keeps the focus, and whatever is typed next goes nowhere.
class RefusedMenuGuard : public QObject
{
    Q_OBJECT

public:
    /// Watches the menus of `menuBar`; the guard belongs to it.
    explicit RefusedMenuGuard(QMenuBar *menuBar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void noteFocus(QWidget *old, QWidget *now);
    void menuRefused();

    QMenuBar *m_menuBar;
    QPointer<QWidget> m_focusBeforeMenuBar;
    QPointer<QObject> m_unpainted;
};
