// SPDX-License-Identifier: MIT
#include "desktopnotification.h"

#include "base/applicationid.h"
#include "base/logging.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
const QString serviceUnknown = QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown");
constexpr uchar criticalUrgency = 2;
const QString actionKey = QStringLiteral("more");

} // namespace

DesktopNotification::DesktopNotification(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
    // Only the service's own signals arrive here: the bus checks the sender.
    m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
        SLOT(onActionInvoked(uint, QString)));
}

// The service is asked first whether it reads markup in the body: a task such as "<b> & co"
// would otherwise be shown as markup there, or its escapes shown as written elsewhere.
void DesktopNotification::send(const QString &summary, const QString &body, const QString &action)
{
    if (!m_bus.isConnected()) {
        qCDebug(lcQuillfold) << "no session bus, so no desktop notification:" << summary;
        return;
    }
    const QDBusMessage ask = QDBusMessage::createMethodCall(
        service, path, interface, QStringLiteral("GetCapabilities"));
    whenAnswered(m_bus.asyncCall(ask), [this, summary, body, action](const QDBusMessage &reply) {
        if (reply.type() == QDBusMessage::ErrorMessage && reply.errorName() == serviceUnknown) {
            qCDebug(lcQuillfold) << "the desktop has no notification service:" << summary;
            return;
        }
        const QStringList capabilities = reply.arguments().value(0).toStringList();
        const bool markup = capabilities.contains(QStringLiteral("body-markup"));
        notify(summary, markup ? body.toHtmlEscaped() : body,
            capabilities.contains(QStringLiteral("actions")) ? action : QString());
    });
}

void DesktopNotification::notify(const QString &summary, const QString &body, const QString &action)
{
    const QVariantMap hints {
        { QStringLiteral("urgency"), QVariant::fromValue(criticalUrgency) },
        { QStringLiteral("desktop-entry"), applicationId() },
        { QStringLiteral("sound-name"), QStringLiteral("alarm-clock-elapsed") },
    };
    const QStringList actions
        = action.isEmpty() ? QStringList() : QStringList { actionKey, action };
    QDBusMessage call
        = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // The application's name, no notification to replace, its icon, and the service's own
    // expiry time.
    call.setArguments({ QGuiApplication::applicationDisplayName(), uint(0), applicationId(),
        summary, body, actions, hints, -1 });
    m_withAction = 0;
    whenAnswered(m_bus.asyncCall(call), [this, summary, actions](const QDBusMessage &reply) {
        if (reply.type() == QDBusMessage::ErrorMessage) {
            qCWarning(lcQuillfold).noquote()
                << QStringLiteral("the desktop did not show the notification “%1”: %2")
                       .arg(summary, reply.errorMessage());
            return;
        }
        if (!actions.isEmpty())
            m_withAction = reply.arguments().value(0).toUInt();
    });
}

void DesktopNotification::onActionInvoked(uint id, const QString &key)
{
    if (id != 0 && id == m_withAction && key == actionKey)
        emit actionInvoked();
}

// Returns at once; `answered` runs later from the event loop, for error replies too. The watcher
// is a child of this object, so destroying the object first drops the callback along with it.
void DesktopNotification::whenAnswered(
    const QDBusPendingCall &call, const std::function<void(const QDBusMessage &)> &answered)
{
    auto *watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, answered] {
        // Deferred deletion, because the watcher is still emitting its signal and its reply is
        // read next.
        watcher->deleteLater();
        answered(watcher->reply());
    });
}
