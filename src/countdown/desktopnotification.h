// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>

class QDBusMessage;
class QDBusPendingCall;

/// Notifications through the desktop's notification service (org.freedesktop.Notifications) on
/// a session bus. Sending never waits for the service; where the bus has none, nothing is shown
/// and the debug log says so.
class DesktopNotification : public QObject
{
    Q_OBJECT

public:
    explicit DesktopNotification(const QDBusConnection &bus, QObject *parent = nullptr);

    /// Sends a critical notification of the application, with an alarm's sound; `body` is plain
    /// text, escaped where the service reads markup. Where the service shows actions, the
    /// notification offers `action` too, and actionInvoked tells when it is pressed.
    void send(const QString &summary, const QString &body, const QString &action = {});

signals:
    /// The action of the last notification sent was pressed.
    void actionInvoked();

private slots:
    void onActionInvoked(uint id, const QString &key);

private:
    void notify(const QString &summary, const QString &body, const QString &action);
    void whenAnswered(
        const QDBusPendingCall &call, const std::function<void(const QDBusMessage &)> &answered);

    QDBusConnection m_bus;
    // The id the service gave the last notification sent with an action, or 0.
    uint m_withAction = 0;
};
