// SPDX-License-Identifier: MIT
#include "portalshortcutsession.h"

#include "base/logging.h"
#include "gtkaccelerator.h"
#include "panecommand.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QKeySequence>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
// Names the session to the portal, the same at every start.
const QString sessionToken = QStringLiteral("quillfold");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString registryInterface = QStringLiteral("org.freedesktop.host.portal.Registry");
// The Request's response when the user dismissed the portal's question; other non-zero
// responses are failures.
constexpr uint cancelledResponse = 1;
constexpr int registryTimeoutMs = 2000;

/// One entry of the portal's shortcut list: an id and its properties.
struct ListedShortcut
{
    QString id;
    QVariantMap properties;
};

QDBusArgument &operator<<(QDBusArgument &argument, const ListedShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ListedShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(ListedShortcut)

namespace {

QString newToken()
{
    return QStringLiteral("quillfold_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

// The path on which the portal will answer a request made with this token; listening there
// before the call means that no answer can be missed.
QString requestPath(const QString &token)
{
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

QList<ListedShortcut> listedShortcuts(const QVariant &list)
{
    QList<ListedShortcut> shortcuts;
    if (list.canConvert<QDBusArgument>())
        list.value<QDBusArgument>() >> shortcuts;
    return shortcuts;
}

} // namespace

PortalShortcutSession::PortalShortcutSession()
{
    qDBusRegisterMetaType<ListedShortcut>();
    qDBusRegisterMetaType<QList<ListedShortcut>>();
    // Later, so that every shortcut made in this turn of the event loop is in the session.
    QMetaObject::invokeMethod(this, &PortalShortcutSession::createSession, Qt::QueuedConnection);
}

PortalShortcutSession::~PortalShortcutSession()
{
    if (m_session.path().isEmpty())
        return;
    QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(
            portalService, m_session.path(), sessionInterface, QStringLiteral("Close")),
        QDBus::NoBlock);
}

void PortalShortcutSession::addShortcut(
    const QString &id, const QString &description, QKeyCombination combination)
{
    m_shortcuts.append({ id, description, combination, false, false, QString() });
    // Later and once, so that the shortcuts added in this turn of the event loop go together.
    if (!m_session.path().isEmpty() && !std::exchange(m_bindQueued, true))
        QMetaObject::invokeMethod(
            this, &PortalShortcutSession::bindShortcuts, Qt::QueuedConnection);
}

bool PortalShortcutSession::isBound(const QString &id) const
{
    const Shortcut *shortcut = find(id);
    return shortcut && shortcut->bound;
}

QString PortalShortcutSession::triggerDescription(const QString &id) const
{
    const Shortcut *shortcut = find(id);
    return shortcut && shortcut->bound ? shortcut->trigger : QString();
}

bool PortalShortcutSession::isAvailable()
{
    QDBusMessage get = QDBusMessage::createMethodCall(portalService, portalPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << shortcutsInterface << QStringLiteral("version");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool PortalShortcutSession::registerApplication(const QString &applicationId)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, registryInterface, QStringLiteral("Register"));
    call << applicationId << QVariantMap {};
    const QDBusMessage reply
        = QDBusConnection::sessionBus().call(call, QDBus::Block, registryTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    // Portals before the registry know no such method; they take the id from elsewhere.
    qCDebug(lcQuillfold).noquote()
        << "the desktop portal did not register the application id:" << reply.errorMessage();
    return false;
}

QString PortalShortcutSession::portalTrigger(QKeyCombination combination)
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

// The shortcut list goes into the session's options as well: the KDE portal before 6.1
// registers only the shortcuts given there, and other portals ignore the option.
void PortalShortcutSession::createSession()
{
    callWithRequest(QStringLiteral("CreateSession"), {},
        { { QStringLiteral("session_handle_token"), sessionToken },
            { QStringLiteral("shortcuts"), shortcutList() } },
        SLOT(onSessionCreated(uint, QVariantMap)));
}

void PortalShortcutSession::onSessionCreated(uint response, const QVariantMap &results)
{
    if (response != 0) {
        if (response == cancelledResponse)
            warnUnbound();
        else
            fail();
        return;
    }
    m_session = QDBusObjectPath(results.value(QStringLiteral("session_handle")).toString());
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
        SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("ShortcutsChanged"),
        this, SLOT(onShortcutsChanged(QDBusMessage)));
    bindShortcuts();
}

void PortalShortcutSession::bindShortcuts()
{
    m_bindQueued = false;
    callWithRequest(QStringLiteral("BindShortcuts"),
        { QVariant::fromValue(m_session), shortcutList(), QString() }, {},
        SLOT(onShortcutsBound(uint, QVariantMap)));
}

QVariant PortalShortcutSession::shortcutList() const
{
    QList<ListedShortcut> list;
    for (const Shortcut &shortcut : m_shortcuts) {
        list.append({ shortcut.id,
            { { QStringLiteral("description"), shortcut.description },
                { QStringLiteral("preferred_trigger"), portalTrigger(shortcut.combination) } } });
    }
    return QVariant::fromValue(list);
}

// The answer lists the shortcuts that are bound; any other one is not, whatever the response.
// GNOME 48's portal answers a failure while it lists, and then serves, every shortcut it bound.
void PortalShortcutSession::onShortcutsBound(uint response, const QVariantMap &results)
{
    for (Shortcut &shortcut : m_shortcuts)
        shortcut.bound = false;
    noteBound(results.value(QStringLiteral("shortcuts")));
    const bool anyBound = std::any_of(m_shortcuts.cbegin(), m_shortcuts.cend(),
        [](const Shortcut &shortcut) { return shortcut.bound; });
    // A portal whose desktop has no global shortcuts may answer success and bind nothing.
    if (!anyBound && response != cancelledResponse) {
        fail();
        return;
    }
    emit bindingsChanged();
    warnUnbound();
}

void PortalShortcutSession::onActivated(
    const QDBusObjectPath &session, const QString &id, qulonglong, const QVariantMap &)
{
    if (session == m_session && find(id))
        emit activated(id);
}

// Carries the shortcuts whose keys the user changed in the desktop's settings.
void PortalShortcutSession::onShortcutsChanged(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (message.signature() != QLatin1String("oa(sa{sv})")
        || qdbus_cast<QDBusObjectPath>(arguments.at(0)) != m_session)
        return;
    noteBound(arguments.at(1));
    emit bindingsChanged();
}

const PortalShortcutSession::Shortcut *PortalShortcutSession::find(const QString &id) const
{
    for (const Shortcut &shortcut : m_shortcuts) {
        if (shortcut.id == id)
            return &shortcut;
    }
    return nullptr;
}

void PortalShortcutSession::noteBound(const QVariant &list)
{
    for (const ListedShortcut &listed : listedShortcuts(list)) {
        for (Shortcut &shortcut : m_shortcuts) {
            if (shortcut.id != listed.id)
                continue;
            shortcut.bound = true;
            shortcut.trigger = withReadableAccelerators(
                listed.properties.value(QStringLiteral("trigger_description")).toString());
        }
    }
}

// Calls a portal method that answers through a Request object, and has the answer delivered
// to `responseSlot`. QDBusConnection::connect takes slots only by their names.
void PortalShortcutSession::callWithRequest(const QString &method, QList<QVariant> arguments,
    const QVariantMap &options, const char *responseSlot)
{
    const QString token = newToken();
    const QString path = requestPath(token);
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(
        portalService, path, requestInterface, QStringLiteral("Response"), this, responseSlot);
    QVariantMap withToken = options;
    withToken.insert(QStringLiteral("handle_token"), token);
    QDBusMessage call
        = QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
    call.setArguments(arguments << withToken);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this](QDBusPendingCallWatcher *finished) {
            if (finished->isError()) {
                qCDebug(lcQuillfold).noquote()
                    << "the desktop portal refused a call:" << finished->error().message();
                fail();
            }
            finished->deleteLater();
        });
}

// Whoever uses the session decides what to tell the user; nothing is warned here.
void PortalShortcutSession::fail()
{
    for (Shortcut &shortcut : m_shortcuts)
        shortcut.bound = false;
    emit failed();
}

// Once for each key: a second request for a late shortcut repeats no earlier warning.
void PortalShortcutSession::warnUnbound()
{
    for (Shortcut &shortcut : m_shortcuts) {
        if (shortcut.bound || std::exchange(shortcut.warned, true))
            continue;
        qCWarning(lcQuillfold).noquote()
            << "the desktop did not bind the hot key"
            << QKeySequence(shortcut.combination).toString(QKeySequence::NativeText) + u';'
            << bindPaneCommandsAdvice({ shortcut.id });
    }
}
