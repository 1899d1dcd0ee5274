// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

class QTextEdit;

/// Lets a text view's caret blink only while the user works in it, as GTK's cursor blink
/// timeout does: after the idle time without a key, an input method event, a click, a drag or
/// a wheel turn in the view, the caret stays shown and no timer of the view runs, until the
/// next of them. Qt itself blinks only the focused view of the active window, at the desktop's
/// cursor flash time, and never where that is 0; a view in a hidden window does not blink
/// either.
class CaretBlink : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultIdleTime { 10000 };

    /// Watches `view`, which becomes the parent.
    explicit CaretBlink(QTextEdit *view);

    void setIdleTime(std::chrono::milliseconds idleTime);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mayBlink() const;
    void settle();
    void wake();
    void rest();
    void restartCaret();

    QTextEdit *m_view;
    QTimer m_idle;
    bool m_resting = false;
};
