// SPDX-License-Identifier: MIT
#include "caretblink.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyleHints>
#include <QTextEdit>

#include <functional>
#include <utility>

namespace {

// Qt starts the caret's timer only for a flash time of 2 ms or more.
bool desktopBlinks()
{
    return QGuiApplication::styleHints()->cursorFlashTime() >= 2;
}

// Runs `action` while Qt reads a cursor flash time of `flashTime`, and tells no one: the hints
// are the whole application's, and every caret that is told of a change starts blinking anew.
// Afterwards the flash time is the application's own again, or, where it set none, the
// desktop's, which follows the desktop's settings.
void withFlashTime(int flashTime, const std::function<void()> &action)
{
    QStyleHints *hints = QGuiApplication::styleHints();
    const QSignalBlocker quiet(hints);
    const int before = hints->cursorFlashTime();
    hints->setCursorFlashTime(-1);
    const int restored = hints->cursorFlashTime() == before ? -1 : before;
    hints->setCursorFlashTime(flashTime);
    action();
    hints->setCursorFlashTime(restored);
}

bool isInput(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    // Sent for every key, also for one that a shortcut then takes.
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent &>(event).buttons() != Qt::NoButton;
    default:
        return false;
    }
}

// The events on which Qt may start or stop the caret's timer, or on which it should.
bool mayChangeBlinking(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        return true;
    default:
        return false;
    }
}

} // namespace

// The idle timer is a child, so that a look at the view's objects finds every timer it runs.
CaretBlink::CaretBlink(QTextEdit *view)
    : QObject(view)
    , m_view(view)
    , m_idle(this)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(defaultIdleTime);
    connect(&m_idle, &QTimer::timeout, this, &CaretBlink::rest);
    // Qt restarts the focused caret's blinking when the desktop's flash time changes.
    connect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this,
        &CaretBlink::settle);
    // Keys come to the view; clicks, drags and the wheel to its viewport, or in the inset
    // around it to the view.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

void CaretBlink::setIdleTime(std::chrono::milliseconds idleTime)
{
    m_idle.setInterval(idleTime);
}

bool CaretBlink::eventFilter(QObject *watched, QEvent *event)
{
    if (isInput(*event)) {
        if (mayBlink())
            wake();
    } else if (watched == m_view && mayChangeBlinking(*event)) {
        // Qt starts or stops its timer as the view handles the event, after this filter.
        QMetaObject::invokeMethod(this, &CaretBlink::settle, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

// As Qt does: the caret of the focused view of the active window blinks, while its text may be
// edited. A window that is hidden may still be the active one until the desktop says otherwise.
bool CaretBlink::mayBlink() const
{
    return m_view->hasFocus() && m_view->isActiveWindow() && m_view->isVisible()
        && !m_view->isReadOnly() && desktopBlinks();
}

void CaretBlink::settle()
{
    if (mayBlink())
        wake();
    else
        rest();
}

void CaretBlink::wake()
{
    if (std::exchange(m_resting, false))
        restartCaret();
    m_idle.start();
}

// Where Qt keeps no timer (the view lost focus), the caret stays as Qt left it, hidden.
void CaretBlink::rest()
{
    m_idle.stop();
    m_resting = true;
    withFlashTime(0, [this] { restartCaret(); });
}

// The text control behind QTextEdit starts its caret timer at the flash time of the moment
// when it gains focus, or becomes editable while it has focus, and stops it when it loses
// either; at a flash time of 0 it shows the caret for good instead. Taking editing away and
// giving it back at once restarts the caret shown, and changes nothing else.
void CaretBlink::restartCaret()
{
    const Qt::TextInteractionFlags flags = m_view->textInteractionFlags();
    m_view->setTextInteractionFlags(flags & ~Qt::TextEditable);
    m_view->setTextInteractionFlags(flags);
}
