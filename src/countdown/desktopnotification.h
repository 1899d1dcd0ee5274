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

    /// Sends a critical notification of the application; `body` is plain text, escaped where
    /// the service reads markup.
    void send(const QString &summary, const QString &body);

private:
    void notify(const QString &summary, const QString &body);
    void whenAnswered(
        const QDBusPendingCall &call, const std::function<void(const QDBusMessage &)> &answered);

    QDBusConnection m_bus;
};
