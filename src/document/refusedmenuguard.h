// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>

class QMenuBar;
class QWidget;

/// Hands the keyboard back to the widget that had it when a menu that the keyboard opened from
/// the menu bar closes and leaves the menu bar with the focus and nothing to show. A Wayland
/// compositor may dismiss a menu before it ever shows it (Mutter does when the keys that opened
/// it were let go before the menu asked for its grab); the menu bar then kept the focus, and
/// whatever was typed next went nowhere.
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
    void menuClosed();

    QMenuBar *m_menuBar;
    QPointer<QWidget> m_focusBeforeMenuBar;
};
