// SPDX-License-Identifier: MIT
#include "focusreturn.h"

#include "base/logging.h"

#include <QAction>
#include <QGuiApplication>
#include <QWindow>

using namespace std::chrono_literals;

void FocusReturn::then(QObject *context, std::function<void()> call)
{
    new FocusReturn(context, std::move(call));
}

void FocusReturn::onTrigger(QAction *action, QObject *context, std::function<void()> call)
{
    connect(action, &QAction::triggered, context, [context, call] { then(context, call); });
}

// The first look comes once the events that closed the menu are handled.
FocusReturn::FocusReturn(QObject *context, std::function<void()> call)
    : QObject(context)
    , m_call(std::move(call))
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(1s);
    connect(&m_deadline, &QTimer::timeout, this, &FocusReturn::finish);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &FocusReturn::focusChanged);
    QMetaObject::invokeMethod(
        this, [this] { focusChanged(QGuiApplication::focusWindow()); }, Qt::QueuedConnection);
    m_deadline.start();
}

bool FocusReturn::keyboardIsBack(QWindow *focus)
{
    return focus && focus->type() != Qt::Popup;
}

// The window is shown once the focus change is handled everywhere, its activation requests
// included.
void FocusReturn::focusChanged(QWindow *focus)
{
    qCDebug(lcQuillfold) << "FocusReturn: the focus window is" << focus;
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
