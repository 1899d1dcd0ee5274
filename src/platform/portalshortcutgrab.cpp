// SPDX-License-Identifier: MIT
#include "portalshortcutgrab.h"

#include "logging.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QKeySequence>
#include <QUuid>

#include <algorithm>

namespace {

// Binds one key combination through the desktop portal, over the session bus. The constructor asks
// for a session; the answer reaches onSessionCreated, which keeps the handle, subscribes to key
// presses and asks to bind the shortcut, and onShortcutsBound then settles whether the grab is
// active. Both requests go through callWithRequest, which subscribes to the answer's path before
// it sends. Nothing in this chain waits, so a new grab is inactive until the event loop has
// delivered both answers; a refusal at either step logs a warning and leaves it inactive.
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

/// One entry of the portal's shortcut list: an id and its properties.
struct PortalShortcut
{
    QString id;
    QVariantMap properties;
};

// Writes the D-Bus structure (sa{sv}); the reading operator below must take the fields in the same
// order.
QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

// Has to stand at global scope, and before the first use of the type in a QVariant.
Q_DECLARE_METATYPE(PortalShortcut)

namespace {

QString newToken()
{
    // The token ends an object path, whose elements allow only letters, digits and underscores;
    // Id128 gives the UUID as bare hex digits, without braces or dashes.
    return QStringLiteral("quillfold_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

// The path on which the portal will answer a request made with this token; listening there
// before the call means that no answer can be missed.
QString requestPath(const QString &token)
{
    // The unique bus name loses its colon and, below, its dots: “:1.42” becomes “1_42”.
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

} // namespace

PortalShortcutGrab::PortalShortcutGrab(QKeyCombination combination)
    : m_combination(combination)
    , m_id(QKeySequence(combination).toString(QKeySequence::PortableText))
{
    // Both types must be registered before onSessionCreated marshals the list and onShortcutsBound
    // reads one back.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    callWithRequest(QStringLiteral("CreateSession"), {},
        { { QStringLiteral("session_handle_token"), newToken() } },
        SLOT(onSessionCreated(uint, QVariantMap)));
}

PortalShortcutGrab::~PortalShortcutGrab()
{
    // The path stays empty until onSessionCreated has stored a handle; without one there is no
    // object to call Close on.
    if (m_session.path().isEmpty())
        return;
    QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(
            portalService, m_session.path(), sessionInterface, QStringLiteral("Close")),
        QDBus::NoBlock);
}

bool PortalShortcutGrab::isAvailable()
{
    QDBusMessage get = QDBusMessage::createMethodCall(portalService, portalPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << shortcutsInterface << QStringLiteral("version");
    // Blocks for at most two seconds. A missing service, a missing interface and a timeout each
    // come back as an error message, not as a reply.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

QString PortalShortcutGrab::portalTrigger(QKeyCombination combination)
{
    QStringList parts;
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifiers & Qt::ControlModifier)
        parts << QStringLiteral("CTRL");
    if (modifiers & Qt::AltModifier)
        parts << QStringLiteral("ALT");
    if (modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("SHIFT");
    if (modifiers & Qt::MetaModifier)
        parts << QStringLiteral("LOGO");
    // Keys go by their key symbol names, which are lower case for letters ("k") and as Qt
    // writes them for function keys ("F5").
    const QString key = QKeySequence(combination.key()).toString(QKeySequence::PortableText);
    const bool letter = combination.key() >= Qt::Key_A && combination.key() <= Qt::Key_Z;
    parts << (letter ? key.toLower() : key);
    return parts.join(QLatin1Char('+'));
}

void PortalShortcutGrab::onSessionCreated(uint response, const QVariantMap &results)
{
    if (response != 0) {
        warnUnbound();
        return;
    }
    m_session = QDBusObjectPath(results.value(QStringLiteral("session_handle")).toString());
    // Subscribed before the binding is requested, so that a press straight after it is not lost.
    QDBusConnection::sessionBus().connect(portalService, portalPath, shortcutsInterface,
        QStringLiteral("Activated"), this,
        SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    const PortalShortcut shortcut { m_id,
        { { QStringLiteral("description"), tr("Bring Quillfold forward") },
            { QStringLiteral("preferred_trigger"), portalTrigger(m_combination) } } };
    callWithRequest(QStringLiteral("BindShortcuts"),
        { QVariant::fromValue(m_session), QVariant::fromValue(QList<PortalShortcut> { shortcut }),
            QString() },
        {}, SLOT(onShortcutsBound(uint, QVariantMap)));
}

void PortalShortcutGrab::onShortcutsBound(uint response, const QVariantMap &results)
{
    // A refusal comes without results, so there is no list to read.
    QList<PortalShortcut> bound;
    if (response == 0)
        results.value(QStringLiteral("shortcuts")).value<QDBusArgument>() >> bound;
    // An answer counts only when it lists this grab's id; the empty list of a refusal gives false
    // and so ends in the warning too.
    setActive(std::any_of(bound.cbegin(), bound.cend(),
        [this](const PortalShortcut &shortcut) { return shortcut.id == m_id; }));
    if (!m_active)
        warnUnbound();
}

void PortalShortcutGrab::onActivated(
    const QDBusObjectPath &session, const QString &id, qulonglong, const QVariantMap &)
{
    // The signal comes from the portal's shared object, not from the session's own, so it has to
    // be matched by session and id.
    if (session == m_session && id == m_id)
        emit pressed();
}

// Calls a portal method that answers through a Request object, and has the answer delivered
// to `responseSlot`. QDBusConnection::connect takes slots only by their names.
void PortalShortcutGrab::callWithRequest(const QString &method, QList<QVariant> arguments,
    const QVariantMap &options, const char *responseSlot)
{
    const QString token = newToken();
    const QString path = requestPath(token);
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(
        portalService, path, requestInterface, QStringLiteral("Response"), this, responseSlot);
    QVariantMap withToken = options;
    // Makes the portal answer on the path that was built from this token; with another token the
    // answer would go where nobody listens.
    withToken.insert(QStringLiteral("handle_token"), token);
    QDBusMessage call
        = QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
    call.setArguments(arguments << withToken);
    // The watcher handles only a failed call; a successful one means merely that the request was
    // taken, and its result follows as the Response signal.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this](QDBusPendingCallWatcher *finished) {
            if (finished->isError())
                warnUnbound();
            finished->deleteLater();
        });
}

void PortalShortcutGrab::warnUnbound()
{
    qCWarning(lcQuillfold).noquote()
        << "the desktop did not bind the hot key" << portalTrigger(m_combination)
        << "; bind “quillfold --pane …” to a key in the desktop's keyboard settings instead";
}

void PortalShortcutGrab::setActive(bool active)
{
    // Listeners hear of changes only: a first refusal leaves the flag false and emits nothing.
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged(active);
}
