// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QAction;
class QWindow;

/// Calls a function once the keyboard is back in one of the application's windows after a menu
/// or another popup had it, so that a window the function opens comes after the desktop has
/// handed the keyboard back. Opened earlier, such a window can be shown before the desktop
/// handles the focus returning to the window below it, which then asks for the focus over the
/// new window: Qt's Wayland plugin asks the compositor to activate a window whenever the widget
/// with the focus changes (up to Qt 6.5), and GNOME then says the window below "is ready".
class FocusReturn : public QObject
{
    Q_OBJECT

public:
    /// Calls `call` once no popup and no other application has the keyboard: at once where that
    /// is so already, or else when it comes to be so or after a second at most, unless
    /// `context` is gone by then.
    static void then(QObject *context, std::function<void()> call);
    /// Calls `call` in this way at each trigger of `action`, while `context` lasts: for the
    /// commands that may open a window.
    static void onTrigger(QAction *action, QObject *context, std::function<void()> call);

private:
    FocusReturn(QObject *context, std::function<void()> call);

    static bool keyboardIsBack(QWindow *focus);
    void focusChanged(QWindow *focus);
    void finish();

    std::function<void()> m_call;
    QTimer m_deadline;
};
