// SPDX-License-Identifier: MIT
#include "focusreturn.h"

#include "base/logging.h"

#include <QAction>
#include <QGuiApplication>
#include <QWindow>

using namespace std::chrono_literals;

// A command given by a key runs at once, before any key typed after it is handled.
void FocusReturn::then(QObject *context, std::function<void()> call)
{
    if (keyboardIsBack(QGuiApplication::focusWindow()))
        call();
    else
        new FocusReturn(context, std::move(call));
}

void FocusReturn::onTrigger(QAction *action, QObject *context, std::function<void()> call)
{
    connect(action, &QAction::triggered, context, [context, call] { then(context, call); });
}

FocusReturn::FocusReturn(QObject *context, std::function<void()> call)
    : QObject(context)
    , m_call(std::move(call))
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(1s);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        qCDebug(lcQuillfold) << "the keyboard did not come back; the command runs all the same";
        finish();
    });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &FocusReturn::focusChanged);
    m_deadline.start();
    qCDebug(lcQuillfold) << "a command waits for the keyboard, now at"
                         << QGuiApplication::focusWindow();
}

bool FocusReturn::keyboardIsBack(QWindow *focus)
{
    return focus && focus->type() != Qt::Popup;
}

// The window is shown once the focus change is handled everywhere, its activation requests
// included.
void FocusReturn::focusChanged(QWindow *focus)
{
    if (!keyboardIsBack(focus))
        return;
    disconnect(qApp, nullptr, this, nullptr);
    m_deadline.stop();
    QMetaObject::invokeMethod(this, &FocusReturn::finish, Qt::QueuedConnection);
}

// The call may open a window in an event loop of its own, and end its context there.
void FocusReturn::finish()
{
    disconnect(qApp, nullptr, this, nullptr);
    const std::function<void()> call = std::move(m_call);
    deleteLater();
    call();
}
